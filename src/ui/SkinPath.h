#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A file named relative to the skin folder ("XML/DeviceXml/mousedevice.xml";
// backslashes as the skin files write them are accepted). The result is the
// absolute path, or nothing when the name is empty, absolute, or leads out of
// the skin folder by ".." or through a symbolic link. A symbolic link whose
// target does not exist (yet) is refused wherever it points.
namespace SkinPath {

std::optional<QString> Resolve(const QString& skinFolder, QStringView relative);

} // namespace SkinPath
