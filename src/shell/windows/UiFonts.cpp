/*
 * Keeps one font face for the whole program and turns font ids into QFonts through a fixed table
 * of sizes and styles. Rebuild stores the face in a function-local static that Face and Font read.
 * Until the first rebuild, each Font call picks the face again with ChooseFace.
 */
#include "shell/windows/UiFonts.h"

#include <QApplication>
#include <QFontDatabase>

#include <array>
#include <utility>

namespace UiFonts {

namespace {

struct Row {
    int id;
    FontStyle style;
};

// Fourteen rows, one per id; Font falls back to the kDefaultFont row (14 px) for any id not listed
// here.
constexpr std::array<Row, 14> kTable{{
    {0, {15, false, false}},
    {kDefaultFont, {14, false, false}},
    {1, {14, false, true}},
    {2, {18, false, false}},
    {3, {30, false, false}},
    {4, {16, false, false}},
    {5, {20, false, false}},
    {6, {22, false, false}},
    {7, {14, false, false}},
    {8, {12, false, false}},
    {9, {11, false, false}},
    {10, {10, false, false}},
    {11, {28, false, false}},
    {50, {18, true, false}},
}};

QString& CurrentFace()
{
    static QString face;
    return face;
}

} // namespace

QString ChooseFace()
{
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : {"Noto Sans", "Noto Sans CJK SC", "DejaVu Sans"}) {
        const QString family = QString::fromLatin1(candidate);
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void Rebuild(const QString& face)
{
    CurrentFace() = face.isEmpty() ? ChooseFace() : face;
    // Only a QApplication has an application font; under a plain QCoreApplication, or with no
    // application object, the face is stored and nothing else is set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(Font(kDefaultFont));
}

QString Face()
{
    return CurrentFace();
}

bool Lookup(int id, FontStyle* style)
{
    for (const Row& row : kTable) {
        if (row.id == id) {
            if (style)
                *style = row.style;
            return true;
        }
    }
    return false;
}

bool HasFont(int id)
{
    return Lookup(id, nullptr);
}

QFont Font(int id)
{
    FontStyle style;
    // Example: Font(50) gives 18 px bold, while Font(99) finds no row and takes the default row's
    // 14 px. Italic is always cleared.
    if (!Lookup(id, &style))
        Lookup(kDefaultFont, &style);
    QFont font(CurrentFace().isEmpty() ? ChooseFace() : CurrentFace());
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    font.setItalic(false);
    return font;
}

} // namespace UiFonts
