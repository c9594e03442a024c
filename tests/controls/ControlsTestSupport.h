/*
 * Shared helpers for the control tests. LoadFixture builds a layout from the fixtures folder
 * through a loader whose factory knows the program's controls. Render paints a widget and its
 * children into a transparent ARGB image so tests can read single pixels. TempSkin points the
 * process-wide skin folder at a fresh temporary directory for as long as it lives and writes PNGs
 * into it. Record collects each notify signal of a control as a Sent value that tests compare with
 * ==.
 */
#pragma once

#include "controls/ProgramControls.h"
#include "ui/ControlFactory.h"
#include "ui/SkinContext.h"
#include "ui/SkinUiLoader.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace controls_test {

// A layout of tests/controls/fixtures built with the program's controls.
inline std::unique_ptr<QWidget> LoadFixture(const QString& file, QWidget* parent = nullptr)
{
    // Built once on the first call with the program's controls registered, then reused by every
    // later load in the process.
    static ControlFactory factory = [] {
        ControlFactory f;
        RegisterProgramControls(f);
        return f;
    }();
    // GD_CONTROLS_FIXTURES is a compile-time definition; the layout file name is resolved against
    // it.
    SkinUiLoader loader(QStringLiteral(GD_CONTROLS_FIXTURES), factory);
    std::unique_ptr<QWidget> widget(loader.LoadLayout(file, parent));
    // EXPECT rather than ASSERT so the helper can still return: a failed load records the loader's
    // error text and returns null, which callers must check themselves.
    EXPECT_NE(widget, nullptr) << loader.LastError().toStdString();
    return widget;
}

// What the widget shows, pixel for pixel.
inline QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    // Filled first so that areas the widget leaves unpainted read as transparent, not as whatever
    // the new buffer held.
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground: pixels come only from the widget's own painting
    // and its children.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A skin folder of the test's own, made the process's skin folder.
struct TempSkin {
    QTemporaryDir dir;
    // The skin folder is process-wide state; the constructor sets it and the destructor clears it,
    // so skin paths resolve into this directory only while the object lives.
    TempSkin() { SkinContext::Instance().SetSkinFolder(dir.path()); }
    ~TempSkin() { SkinContext::Instance().SetSkinFolder(QString()); }

    QString Path(const QString& relative) const { return dir.path() + u'/' + relative; }

    // A PNG of one colour.
    void Png(const QString& relative, QSize size, const QColor& colour) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        Save(relative, image);
    }
    void Save(const QString& relative, const QImage& image) const
    {
        // Creates subfolders such as "key/" first, since saving does not create them.
        QDir().mkpath(QFileInfo(Path(relative)).path());
        // A fatal assertion in a void helper returns from the helper only; the calling test keeps
        // running with the failure recorded.
        ASSERT_TRUE(image.save(Path(relative), "PNG"));
    }
};

// Notifications a control sent through its notify signal.
struct Sent {
    QString type;
    qint64 wParam = 0;
    qint64 lParam = 0;
    // Defaulted comparison lets EXPECT_EQ compare whole recorded vectors, and PrintTo below shows
    // them on failure.
    bool operator==(const Sent&) const = default;
};

template <class Control>
std::shared_ptr<std::vector<Sent>> Record(Control* control)
{
    // Shared so the connected lambda and the test both reach the same vector; the copy held by the
    // lambda keeps it alive as long as the connection does.
    auto sent = std::make_shared<std::vector<Sent>>();
    // The control is also the context object, so the connection ends when the control is
    // destroyed.
    QObject::connect(control, &Control::notify, control,
                     [sent](const QString& type, qint64 w, qint64 l) { sent->push_back(Sent{type, w, l}); });
    return sent;
}

// Found by argument-dependent lookup in controls_test, so gtest prints a Sent as type(wParam,
// lParam).
inline void PrintTo(const Sent& s, std::ostream* os)
{
    *os << s.type.toStdString() << "(" << s.wParam << ", " << s.lParam << ")";
}

} // namespace controls_test
