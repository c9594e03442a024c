#pragma once

#include <QFont>
#include <QString>

// The program's font table: one face for every window, sizes by font id. The
// windows ask for a font by id (kDefaultFont for the default one); a rebuild
// picks the face again and makes the default font the application's.
namespace UiFonts {

inline constexpr int kDefaultFont = -1;

// The face: the first installed of "Noto Sans", "Noto Sans CJK SC" and
// "DejaVu Sans" (Latin, with Chinese and Thai through the system's fallback),
// else the system's default family.
QString ChooseFace();

// Rebuilds the table with face (ChooseFace() when empty) and sets the default
// font as the application's.
void Rebuild(const QString& face = QString());

// The face of the last rebuild; empty before the first.
QString Face();

// The font of an id of the table; an unknown id gives the default font.
QFont Font(int id);
bool HasFont(int id);

// Pixel size, bold and underline of an id; false for an unknown id.
struct FontStyle {
    int pixelSize = 14;
    bool bold = false;
    bool underline = false;
};
bool Lookup(int id, FontStyle* style);

} // namespace UiFonts
