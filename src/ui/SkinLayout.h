#pragma once

#include <QString>

class QWidget;

// Builds a window's content from the skin of SkinContext: the layout fills
// host (margins 0) and shows its texts in the active language.
namespace SkinLayout {

// A layout named by a file of the skin ("setwnd.xml"); looked up as a
// resource name of "res.xml" first, then as a file relative to the skin
// folder, then in its "XML" folder. Null when none can be built; the reason
// goes to the debug output.
QWidget* LoadFileInto(QWidget* host, const QString& layoutFile);
// A layout named by a resource of "res.xml" ("XML_MSG").
QWidget* LoadResourceInto(QWidget* host, const QString& resourceName);
// A layout as a child of parent, not placed in a layout (a list row).
QWidget* LoadFile(const QString& layoutFile, QWidget* parent);

} // namespace SkinLayout
