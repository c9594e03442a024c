// A skin layout as the program builds it, with a sub-layout it may name.
// Input: the layout, a NUL byte, the sub-layout. The factory knows one control
// class of the program's, the sub-layout under two class names and the layout
// itself under a third (a layout that contains itself); any other class name
// is Qt's own or unknown.
#include "FuzzSupport.h"

#include "ui/ControlFactory.h"
#include "ui/SkinUiLoader.h"

#include <QApplication>
#include <QFrame>
#include <QWidget>

namespace {

const std::filesystem::path& SkinFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path skin = fuzz::ScratchFolder::Path() / "skin";
        std::error_code ec;
        std::filesystem::create_directories(skin / "XML", ec);
        return skin;
    }();
    return folder;
}

const ControlFactory& Factory()
{
    static const ControlFactory factory = [] {
        ControlFactory f;
        f.Register(QStringLiteral("FuzzControlUI"), [](QWidget* parent) { return new QFrame(parent); });
        f.RegisterSubLayout(QStringLiteral("SubLayoutUI"), QStringLiteral("XML/sub.xml"));
        f.RegisterSubLayout(QStringLiteral("OtherSubLayoutUI"), QStringLiteral("XML\\sub.xml"));
        f.RegisterSubLayout(QStringLiteral("SelfLayoutUI"), QStringLiteral("XML/layout.xml"));
        return f;
    }();
    return factory;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application lives as long as the process.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parts = fuzz::Parts(data, size, 2);
    fuzz::WriteFile(SkinFolder() / "XML" / "layout.xml", parts[0]);
    fuzz::WriteFile(SkinFolder() / "XML" / "sub.xml", parts[1]);

    {
        // The tree goes with its host.
        QWidget host;
        SkinUiLoader loader(QString::fromStdString(SkinFolder().string()), Factory());
        (void)loader.LoadLayout(u"XML/layout.xml", &host);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
