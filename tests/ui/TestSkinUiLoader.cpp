/*
 * Tests the skin loader by writing Designer-style layout XML into a temporary skin folder and
 * building widget trees from it, either with a SkinUiLoader or through the shared SkinContext
 * singleton. The results are checked with FindControl lookups and the loader's LastError text. The
 * fixture's ControlFactory maps class names to constructors, such as CircleProgress to
 * RingControl, and to sub-layout files, so a widget element naming a sub-layout is built from
 * another file. The cases cover class and name matching without case, unknown classes, cyclic or
 * overdeep sub-layouts, unusable files and layout classes, parts built later, extra properties and
 * pixmap scaling. Tests that use SkinContext save its skin folder and set it back at the end,
 * because the instance and its factory outlive each test.
 */
#include "ui/ControlFactory.h"
#include "ui/ControlFinder.h"
#include "ui/ControlProps.h"
#include "ui/LanguageTextTable.h"
#include "ui/MainWindowSubLayouts.h"
#include "ui/ResourceText.h"
#include "ui/ResourceIndex.h"
#include "ui/SkinContext.h"
#include "ui/SkinUiLoader.h"
#include "ui/UiLayoutCheck.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A control of the program's own, as the factory makes it.
class RingControl : public QWidget {
public:
    using QWidget::QWidget;
};

// Wraps children in a complete layout document whose root widget has class rootClass and the fixed
// name form_root. The children text is pasted unescaped, so it must already be well-formed widget
// or layout elements; Ui("QWidget", {}) gives a root with no children.
QString Ui(const QString& rootClass, const QString& children)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
                          " <class>Form</class>\n <widget class=\"%1\" name=\"form_root\">\n%2 </widget>\n</ui>\n")
        .arg(rootClass, children);
}

// Produces one widget element with inner placed between its tags unescaped. The three-argument arg
// substitutes %1, %2 and %3 in one pass, so a percent sign inside cls or name is not replaced
// again.
QString Widget(const QString& cls, const QString& name, const QString& inner = {})
{
    return QStringLiteral("  <widget class=\"%1\" name=\"%2\">%3</widget>\n").arg(cls, name, inner);
}

// depth widgets, each inside the one before ("w0" outermost), inner inside
// the last; with <ui> around them, depth + 1 levels of elements.
QString Nested(int depth, const QString& inner = {})
{
    // For example, Nested(2) yields <ui><widget w0><widget w1></widget></widget></ui>: three
    // element levels, and w1 is the deepest name.
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<ui version=\"4.0\">");
    // Both loops run depth times so that every opening tag gets its closing tag; inner sits
    // between them, inside the deepest widget.
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("<widget class=\"QWidget\" name=\"w%1\">").arg(i);
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += QStringLiteral("</widget>");
    return text + QStringLiteral("</ui>\n");
}

// Each test gets a fresh temporary skin folder, removed when the fixture is destroyed, and its own
// factory, so registrations made here do not leak between tests.
struct SkinFixture : ::testing::Test {
    QTemporaryDir skin;
    ControlFactory factory;

    SkinFixture()
    {
        // Only this spelling is registered; the tests use lowercase and uppercase variants to show
        // that factory lookup ignores case.
        factory.Register(QStringLiteral("CircleProgress"), [](QWidget* parent) { return new RingControl(parent); });
    }

    // Writes text as UTF-8 to a path relative to the skin folder, creating missing parent folders
    // first. Truncate matters when a test rewrites the same file in a loop with shorter text. A
    // failed open ends only this helper, not the calling test.
    void Write(const QString& relative, const QString& text)
    {
        const QString path = skin.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Takes ownership of the raw pointer LoadLayout returns; a failed load gives an empty pointer,
    // which the tests check with ASSERT_TRUE or EXPECT_FALSE.
    std::unique_ptr<QWidget> Load(SkinUiLoader& loader, const QString& relative)
    {
        return std::unique_ptr<QWidget>(loader.LoadLayout(relative));
    }
};

// Class names match without case for both Qt classes (qpushbutton) and factory classes
// (circleprogress, CIRCLEPROGRESS); the lookup of "CloseBtn" against the name "closebtn" shows
// that names match without case too.
TEST_F(SkinFixture, BuildsQtWidgetsAndFactoryControlsByClassNameWithoutCase)
{
    Write(QStringLiteral("XML/DeviceXml/mousedevice.xml"),
          Ui(QStringLiteral("QWidget"),
             Widget(QStringLiteral("qpushbutton"), QStringLiteral("closebtn"),
                    QStringLiteral("<property name=\"text\"><string>x</string></property>"))
                 + Widget(QStringLiteral("circleprogress"), QStringLiteral("power_ring"))
                 + Widget(QStringLiteral("CIRCLEPROGRESS"), QStringLiteral("dpi_ring"))));
    SkinUiLoader loader(skin.path(), factory);
    // The skin writes its file names with backslashes.
    const auto root = Load(loader, QStringLiteral("XML\\DeviceXml\\mousedevice.xml"));
    ASSERT_TRUE(root) << loader.LastError().toStdString();
    // A load where every element was built leaves LastError empty.
    EXPECT_TRUE(loader.LastError().isEmpty());

    auto* close = FindControlAs<QPushButton>(root.get(), u"CloseBtn");
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("x"));
    // Both spellings of the factory class must yield RingControl objects placed directly under the
    // root.
    for (const char16_t* name : {u"power_ring", u"dpi_ring"}) {
        auto* ring = dynamic_cast<RingControl*>(FindControl(root.get(), name));
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->parentWidget(), root.get());
    }
}

TEST_F(SkinFixture, ClassNobodyKnowsYieldsNoControlAndTheRestIsBuilt)
{
    // A custom widget declaration naming a Qt base class does not make the name known.
    const QString declared = QStringLiteral(" <customwidgets><customwidget><class>Ghost</class>"
                                            "<extends>QPushButton</extends></customwidget></customwidgets>\n");
    QString text = Ui(QStringLiteral("QWidget"),
                      Widget(QStringLiteral("Ghost"), QStringLiteral("ghost"),
                             Widget(QStringLiteral("QPushButton"), QStringLiteral("inside_ghost")))
                          + Widget(QStringLiteral("QLabel"), QStringLiteral("title")));
    // Ui has no slot for extra top-level elements, so the customwidgets block is spliced in just
    // before the closing ui tag.
    text.replace(QStringLiteral("</ui>"), declared + QStringLiteral("</ui>"));
    Write(QStringLiteral("XML/page.xml"), text);

    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root);
    // The unknown element is dropped together with everything inside it; its QPushButton child is
    // missing as well.
    EXPECT_FALSE(FindControl(root.get(), u"ghost"));
    EXPECT_FALSE(FindControl(root.get(), u"inside_ghost"));
    EXPECT_TRUE(FindControlAs<QLabel>(root.get(), u"title"));
    // The sibling QLabel is still built, and the error text names the class that could not be
    // made.
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("Ghost")));
}

// When the root class itself is unknown there is nothing to attach the children to, so the whole
// load yields null together with an error.
TEST_F(SkinFixture, UnknownRootClassGivesNoTree)
{
    Write(QStringLiteral("XML/page.xml"), Ui(QStringLiteral("NoSuchControl"), {}));
    SkinUiLoader loader(skin.path(), factory);
    EXPECT_FALSE(Load(loader, QStringLiteral("XML/page.xml")));
    EXPECT_FALSE(loader.LastError().isEmpty());
}

TEST_F(SkinFixture, SubLayoutNameBuildsThatLayoutWithTheSameFactory)
{
    // The sub-layout path is registered with backslashes; it must resolve to the file written with
    // forward slashes below.
    factory.RegisterSubLayout(QStringLiteral("DeviceProfileUI"),
                              QStringLiteral("XML\\CustomControlXML\\DeviceProfile.xml"));
    Write(QStringLiteral("XML/CustomControlXML/DeviceProfile.xml"),
          Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QComboBox"), QStringLiteral("profile_combo"))
                                            + Widget(QStringLiteral("CircleProgress"), QStringLiteral("busy_ring"))));
    Write(QStringLiteral("XML/main.xml"),
          Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("deviceprofileui"), QStringLiteral("profile_bar"))));

    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/main.xml"));
    ASSERT_TRUE(root) << loader.LastError().toStdString();
    EXPECT_TRUE(loader.LastError().isEmpty()) << loader.LastError().toStdString();

    // The sub-layout's root takes the name the outer layout gives it.
    auto* bar = qobject_cast<QWidget*>(FindControl(root.get(), u"profile_bar"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), root.get());
    // The sub-layout's own root name form_root is replaced by profile_bar, so only the outer name
    // can be looked up.
    EXPECT_FALSE(FindControl(bar, u"form_root"));
    EXPECT_TRUE(FindControlAs<QComboBox>(bar, u"profile_combo"));
    EXPECT_TRUE(dynamic_cast<RingControl*>(FindControl(bar, u"busy_ring")));
}

TEST_F(SkinFixture, MainWindowSubLayoutNamesBuildTheirFiles)
{
    struct Case {
        const char* className;
        const char* file;
    };
    const Case cases[] = {
        {"DeviceProfileUI", "DeviceProfile.xml"},     {"LightSetControlUI", "LightControl.xml"},
        {"Voice6533SetControlUI", "Voice6533Control.xml"}, {"MagicSetControlUI", "MagicControl.xml"},
        {"KeySetControlUI", "KeySetControl.xml"},     {"MacroSetControlUI", "MacroControl.xml"},
        {"ShootKeySetControlUI", "ShootControl.xml"}, {"VirtualSetControlUI", "VirtualSet.xml"},
    };
    // Checks that this registration maps each of the eight class names below to its file under
    // XML/CustomControlXML.
    RegisterMainWindowSubLayouts(factory);
    QString page;
    for (const Case& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        Write(QStringLiteral("XML/CustomControlXML/") + file,
              Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("inside_") + file)));
        // Each part's name, and the label inside it, embeds the file name, so every name in the
        // page is unique and a lookup cannot hit the wrong part.
        page += Widget(QString::fromLatin1(c.className), QStringLiteral("part_") + file);
    }
    Write(QStringLiteral("XML/page.xml"), Ui(QStringLiteral("QWidget"), page));

    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root);
    EXPECT_TRUE(loader.LastError().isEmpty()) << loader.LastError().toStdString();
    for (const Case& c : cases) {
        const QString file = QString::fromLatin1(c.file);
        QObject* part = FindControl(root.get(), QStringLiteral("part_") + file);
        // The class name is streamed into the failure message so the failing mapping is visible.
        ASSERT_TRUE(part) << c.className;
        EXPECT_TRUE(FindControlAs<QLabel>(part, QStringLiteral("inside_") + file)) << c.className;
    }
}

// Detects cycles across files (a to b to a) and direct self-reference.
TEST_F(SkinFixture, SubLayoutThatContainsItselfIsRefused)
{
    // a.xml holds b, b.xml holds a again; self.xml holds itself.
    factory.RegisterSubLayout(QStringLiteral("PartA"), QStringLiteral("XML/a.xml"));
    factory.RegisterSubLayout(QStringLiteral("PartB"), QStringLiteral("XML/b.xml"));
    factory.RegisterSubLayout(QStringLiteral("PartSelf"), QStringLiteral("XML/self.xml"));
    Write(QStringLiteral("XML/a.xml"), Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("PartB"), QStringLiteral("b_in_a"))));
    Write(QStringLiteral("XML/b.xml"),
          Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("PartA"), QStringLiteral("a_in_b"))
                                            + Widget(QStringLiteral("QLabel"), QStringLiteral("b_label"))));
    Write(QStringLiteral("XML/self.xml"),
          Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("PartSelf"), QStringLiteral("self_again"))));

    SkinUiLoader loader(skin.path(), factory);
    // Loading a.xml builds b inside it, but b's reference back to PartA is refused while b's label
    // is still built; the error text contains "itself".
    const auto a = Load(loader, QStringLiteral("XML/a.xml"));
    ASSERT_TRUE(a);
    QObject* b = FindControl(a.get(), u"b_in_a");
    ASSERT_TRUE(b);
    EXPECT_TRUE(FindControl(b, u"b_label"));
    EXPECT_FALSE(FindControl(b, u"a_in_b"));
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("itself")));

    // The same loader is reused, so the cycle check must not leave state behind that blocks a
    // later, separate load.
    const auto self = Load(loader, QStringLiteral("XML/self.xml"));
    ASSERT_TRUE(self);
    EXPECT_FALSE(FindControl(self.get(), u"self_again"));
}

TEST_F(SkinFixture, SubLayoutsNestOnlySoDeep)
{
    // level0.xml holds Level1, which holds Level2, ... each a file of its own.
    const int levels = SkinUiLoader::kMaxNesting + 3;
    for (int i = 0; i < levels; ++i) {
        factory.RegisterSubLayout(QStringLiteral("Level%1").arg(i), QStringLiteral("XML/level%1.xml").arg(i));
        Write(QStringLiteral("XML/level%1.xml").arg(i),
              Ui(QStringLiteral("QWidget"),
                 Widget(QStringLiteral("Level%1").arg(i + 1), QStringLiteral("level_%1").arg(i + 1))));
    }
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/level0.xml"));
    ASSERT_TRUE(root);
    // level_k is reached after k sub-layout hops, so the test expects level_(kMaxNesting - 1) to
    // exist and level_kMaxNesting to be refused, with "deep" in the error.
    EXPECT_TRUE(FindControl(root.get(), QStringLiteral("level_%1").arg(SkinUiLoader::kMaxNesting - 1)));
    EXPECT_FALSE(FindControl(root.get(), QStringLiteral("level_%1").arg(SkinUiLoader::kMaxNesting)));
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("deep")));
}

TEST_F(SkinFixture, LayoutThatCannotBeUsedGivesNothing)
{
    // Never closed, so the XML cannot be parsed.
    Write(QStringLiteral("XML/garbled.xml"), QStringLiteral("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"x\">"));
    Write(QStringLiteral("XML/not_a_layout.xml"), QStringLiteral("<Language><Text key=\"a\">b</Text></Language>"));
    Write(QStringLiteral("XML/empty.xml"), QString());
    Write(QStringLiteral("outside.xml"), Ui(QStringLiteral("QWidget"), {}));
    // For the "../outside.xml" case the loader is rooted at this inner folder, so the target file
    // exists but lies one level above the skin root.
    QDir(skin.path()).mkpath(QStringLiteral("skin"));
    const QString inner = skin.path() + QStringLiteral("/skin");

    struct Case {
        const char* what;
        QString file;
    };
    // Each case must yield null and a non-empty error: a missing file, unreadable or non-layout
    // XML, an empty file, a folder, a path escaping the skin, an absolute path (even one inside
    // the skin) and an empty name.
    const Case cases[] = {
        {"missing file", QStringLiteral("XML/missing.xml")},
        {"garbled XML", QStringLiteral("XML/garbled.xml")},
        {"XML that is no layout", QStringLiteral("XML/not_a_layout.xml")},
        {"empty file", QStringLiteral("XML/empty.xml")},
        {"a folder", QStringLiteral("XML")},
        {"outside the skin", QStringLiteral("../outside.xml")},
        {"absolute path", skin.path() + QStringLiteral("/outside.xml")},
        {"empty name", QString()},
    };
    for (const Case& c : cases) {
        // Each case gets a new loader, so the error being checked comes from that case alone.
        SkinUiLoader loader(c.file == QStringLiteral("../outside.xml") ? inner : skin.path(), factory);
        std::unique_ptr<QWidget> root(loader.LoadLayout(c.file));
        EXPECT_FALSE(root) << c.what;
        EXPECT_FALSE(loader.LastError().isEmpty()) << c.what;
    }
}

// Qt's builder dereferences the layout it asks for: a layout class it cannot
// create must not reach it. The file is refused with the reason.
TEST_F(SkinFixture, LayoutClassQtDoesNotHaveRefusesTheFile)
{
    const QString label = Widget(QStringLiteral("QLabel"), QStringLiteral("title"));
    // Builds a document whose root holds the given opening layout tag with one QLabel item; the
    // lambda supplies the closing layout tag.
    auto withLayout = [&](const QString& layoutElement) {
        return Ui(QStringLiteral("QWidget"),
                  QStringLiteral("  %1<item>%2</item></layout>\n").arg(layoutElement, label));
    };
    struct Case {
        const char* what;
        QString text;
        const char* reason;
    };
    // Each case pairs its document with text the error must contain: the bad class name itself, or
    // "layout class" when the class is absent or empty. A widget class such as QLabel is refused
    // just like an unknown one, and an unknown layout nested inside a valid QVBoxLayout is still
    // found.
    const Case cases[] = {
        {"unknown class", withLayout(QStringLiteral("<layout class=\"QFancyLayout\" name=\"l\">")), "QFancyLayout"},
        {"no class", withLayout(QStringLiteral("<layout name=\"l\">")), "layout class"},
        {"empty class", withLayout(QStringLiteral("<layout class=\"\" name=\"l\">")), "layout class"},
        {"a widget class", withLayout(QStringLiteral("<layout class=\"QLabel\" name=\"l\">")), "QLabel"},
        {"unknown class nested in a known one",
         Ui(QStringLiteral("QWidget"),
            QStringLiteral("  <layout class=\"QVBoxLayout\" name=\"outer\"><item><layout class=\"Nope\" name=\"inner\">"
                           "<item>%1</item></layout></item></layout>\n").arg(label)),
         "Nope"},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same page.xml; Write truncates, so no earlier case's text
        // survives.
        Write(QStringLiteral("XML/page.xml"), c.text);
        SkinUiLoader loader(skin.path(), factory);
        EXPECT_FALSE(Load(loader, QStringLiteral("XML/page.xml"))) << c.what;
        EXPECT_TRUE(loader.LastError().contains(QString::fromLatin1(c.reason))) << c.what << ": "
                                                                                << loader.LastError().toStdString();
    }

    // Qt's own layouts, in any case, build.
    Write(QStringLiteral("XML/page.xml"),
          Ui(QStringLiteral("QWidget"), QStringLiteral("  <layout class=\"qvboxlayout\" name=\"column\"><item>"
                                                       "<layout class=\"QGridLayout\" name=\"grid\"><item row=\"0\" "
                                                       "column=\"0\">%1</item></layout></item></layout>\n")
                                            .arg(label)));
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root) << loader.LastError().toStdString();
    // The outer layout is installed on the root widget.
    ASSERT_TRUE(qobject_cast<QVBoxLayout*>(root->layout()));
    EXPECT_TRUE(FindControlAs<QLabel>(root.get(), u"title"));
}

// A layout refused inside a sub-layout leaves that control out; the rest is built.
TEST_F(SkinFixture, SubLayoutWithAnUnknownLayoutClassIsLeftOut)
{
    // The sub-layout's only content is a layout with an unknown class, so the whole sub-layout is
    // refused.
    factory.RegisterSubLayout(QStringLiteral("Broken"), QStringLiteral("XML/broken.xml"));
    Write(QStringLiteral("XML/broken.xml"),
          Ui(QStringLiteral("QWidget"), QStringLiteral("  <layout class=\"QFancyLayout\" name=\"l\"/>\n")));
    Write(QStringLiteral("XML/page.xml"), Ui(QStringLiteral("QWidget"),
                                             Widget(QStringLiteral("Broken"), QStringLiteral("broken_part"))
                                                 + Widget(QStringLiteral("QLabel"), QStringLiteral("title"))));
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root);
    // The refused sub-layout's control is missing, while its sibling label is built and the error
    // names the bad layout class.
    EXPECT_FALSE(FindControl(root.get(), u"broken_part"));
    EXPECT_TRUE(FindControlAs<QLabel>(root.get(), u"title"));
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("QFancyLayout")));
}

// Qt's builder recurses per element: tens of thousands of nested widgets take
// it minutes, or overflow the stack. Such a file is refused before it starts.
TEST_F(SkinFixture, ElementsNestedTooDeepAreRefusedBeforeQtBuildsThem)
{
    // Nested(kMaxDepth - 1) has kMaxDepth element levels counting the ui element; that is the
    // deepest file accepted.
    const int deepest = UiLayoutCheck::kMaxDepth - 1;
    Write(QStringLiteral("XML/deepest.xml"), Nested(deepest));
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/deepest.xml"));
    ASSERT_TRUE(root) << loader.LastError().toStdString();
    // The innermost widget is w(deepest - 1), which shows the whole chain was built.
    EXPECT_TRUE(FindControl(root.get(), QStringLiteral("w%1").arg(deepest - 1)));

    // One level past the limit is refused, and so are very deep files, with "deeper" in the error.
    for (const int depth : {deepest + 1, 20000, 60000}) {
        Write(QStringLiteral("XML/deep.xml"), Nested(depth));
        // Keeps each file under the size limit, so the refusal comes from the depth check and not
        // from the file being too big.
        ASSERT_LE(QFileInfo(skin.path() + QStringLiteral("/XML/deep.xml")).size(), SkinUiLoader::kMaxFileBytes);
        SkinUiLoader deepLoader(skin.path(), factory);
        EXPECT_FALSE(Load(deepLoader, QStringLiteral("XML/deep.xml"))) << depth;
        EXPECT_TRUE(deepLoader.LastError().contains(QStringLiteral("deeper"))) << depth;
    }
}

// The depth counts over sub-layouts: files each within the limit cannot chain
// into a tree deeper than it.
TEST_F(SkinFixture, SubLayoutsCannotNestPastTheDepthTogether)
{
    // Four files, each nested kMaxDepth / 4 deep and far within the limit alone; files 0 to 2 end
    // in a widget naming the next file's class.
    const int quarter = UiLayoutCheck::kMaxDepth / 4;
    for (int i = 0; i < 4; ++i) {
        factory.RegisterSubLayout(QStringLiteral("Level%1").arg(i), QStringLiteral("XML/level%1.xml").arg(i));
        const QString inner = Widget(QStringLiteral("Level%1").arg(i + 1), QStringLiteral("level_%1").arg(i + 1));
        Write(QStringLiteral("XML/level%1.xml").arg(i), Nested(quarter, i < 3 ? inner : QString()));
    }
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/level0.xml"));
    ASSERT_TRUE(root);
    // Depth adds up across sub-layout files: the chain is built through level_2, but the class
    // level_3 names would push the total past kMaxDepth and is refused with "deeper".
    EXPECT_TRUE(FindControl(root.get(), u"level_2"));
    EXPECT_FALSE(FindControl(root.get(), u"level_3")) << "the fourth file would go past the depth";
    EXPECT_TRUE(loader.LastError().contains(QStringLiteral("deeper"))) << loader.LastError().toStdString();
}

TEST_F(SkinFixture, LoadsTheLayoutResXmlNames)
{
    // res.xml maps resource names to layout files relative to the skin folder.
    Write(QStringLiteral("res.xml"),
          QStringLiteral("<Resources><Resource name=\"XML_MAIN\" file=\"XML/MainWnd.xml\"/></Resources>"));
    Write(QStringLiteral("XML/MainWnd.xml"), Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("text_test"))));
    ResourceIndex index;
    ASSERT_TRUE(index.Load(skin.path()));

    SkinUiLoader loader(skin.path(), factory);
    // The resource name is looked up without case: xml_main finds XML_MAIN.
    std::unique_ptr<QWidget> root(loader.LoadResource(index, QStringLiteral("xml_main")));
    ASSERT_TRUE(root);
    EXPECT_TRUE(FindControlAs<QLabel>(root.get(), u"text_test"));
    // A name missing from the index yields null.
    EXPECT_FALSE(std::unique_ptr<QWidget>(loader.LoadResource(index, QStringLiteral("XML_MSG"))));
}

// A layout built in parts: its sub-layouts stand empty until each is built,
// then sit where they would have (in a box layout and as the current page of
// a stack), with the names, skin properties and visibility the outer layout
// gave them, their own sub-layouts built with them and their labels naming
// their own fields.
TEST_F(SkinFixture, SubLayoutsLeftForLaterTakeTheirStandInsPlaces)
{
    // The resource index here has no entries; this test loads by file name.
    Write(QStringLiteral("res.xml"), QStringLiteral("<Resources/>"));
    // A vertical box layout template with three items: the root's own field, the boxed part and
    // the stack.
    const QString box = QStringLiteral("<layout class=\"QVBoxLayout\" name=\"%1\"><item>%2</item><item>%3</item>"
                                       "<item>%4</item></layout>");
    // later.xml's label names "field" as its buddy, and the root layout also has a "field"; the
    // buddy check below depends on these two names clashing.
    Write(QStringLiteral("XML/later.xml"),
          Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("part_text"),
                                               QStringLiteral("<property name=\"buddy\"><cstring>field</cstring></property>"))
                                            + Widget(QStringLiteral("QLineEdit"), QStringLiteral("field"))
                                            + Widget(QStringLiteral("LaterInner"), QStringLiteral("inner"))));
    Write(QStringLiteral("XML/inner.xml"), Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("inner_text"))));
    // The boxed part is given hidden visibility and a skinclass dynamic property, which the built
    // part must keep.
    const QString boxed = Widget(QStringLiteral("LaterPart"), QStringLiteral("boxed_part"),
                                 QStringLiteral("<property name=\"visible\"><bool>false</bool></property>"
                                                "<property name=\"skinclass\" stdset=\"0\"><string>editorpanel</string></property>"));
    const QString stack = Widget(QStringLiteral("QStackedWidget"), QStringLiteral("stack"),
                                 Widget(QStringLiteral("LaterPart"), QStringLiteral("stack_part"))
                                     + Widget(QStringLiteral("QWidget"), QStringLiteral("other_page")));
    Write(QStringLiteral("XML/parts.xml"),
          Ui(QStringLiteral("QWidget"), box.arg(QStringLiteral("root_layout"),
                                                Widget(QStringLiteral("QLineEdit"), QStringLiteral("field")), boxed,
                                                stack)));
    // SkinContext is process-wide: the folder is saved and restored, and these sub-layout
    // registrations stay in its factory after the test.
    SkinContext& context = SkinContext::Instance();
    const QString savedFolder = context.SkinFolder();
    context.Factory().RegisterSubLayout(QStringLiteral("LaterPart"), QStringLiteral("XML/later.xml"));
    context.Factory().RegisterSubLayout(QStringLiteral("LaterInner"), QStringLiteral("XML/inner.xml"));
    ASSERT_TRUE(context.SetSkinFolder(skin.path()));

    SkinParts parts;
    std::unique_ptr<QWidget> root(context.LoadLayoutInParts(QStringLiteral("XML/parts.xml"), nullptr, parts));
    ASSERT_TRUE(root);
    ASSERT_EQ(parts.size(), 2u);
    // Nothing from later.xml exists yet, which shows the parts were really deferred.
    EXPECT_FALSE(FindControl(root.get(), u"part_text"));
    auto* stackWidget = FindControlAs<QStackedWidget>(root.get(), u"stack");
    ASSERT_TRUE(stackWidget);
    ASSERT_EQ(stackWidget->currentIndex(), 0);

    for (const SkinPart& part : parts) {
        const QPointer<QWidget> standIn = part.standIn;
        QWidget* built = part.Build(context);
        ASSERT_TRUE(built);
        EXPECT_FALSE(standIn);
    }
    auto* boxedPart = FindControlAs<QWidget>(root.get(), u"boxed_part");
    ASSERT_TRUE(boxedPart);
    EXPECT_EQ(root->layout()->indexOf(boxedPart), 1);
    EXPECT_TRUE(boxedPart->isHidden());
    EXPECT_EQ(boxedPart->property("skinclass").toString(), QStringLiteral("editorpanel"));
    auto* label = FindControlAs<QLabel>(boxedPart, u"part_text");
    ASSERT_TRUE(label);
    // Its label names its own field, not the window's first of that name.
    EXPECT_EQ(label->buddy(), FindControl(boxedPart, u"field"));
    // LaterInner, nested inside the part, is built along with it.
    EXPECT_TRUE(FindControlAs<QLabel>(boxedPart, u"inner_text"));
    auto* stackPart = FindControlAs<QWidget>(root.get(), u"stack_part");
    ASSERT_TRUE(stackPart);
    EXPECT_EQ(stackWidget->count(), 2);
    EXPECT_EQ(stackWidget->indexOf(stackPart), 0);
    EXPECT_EQ(stackWidget->currentWidget(), stackPart);
    EXPECT_TRUE(FindControlAs<QLabel>(stackPart, u"part_text"));

    // A part whose stand-in is gone, or whose layout cannot be built, is left.
    SkinParts more;
    std::unique_ptr<QWidget> again(context.LoadLayoutInParts(QStringLiteral("XML/parts.xml"), nullptr, more));
    ASSERT_EQ(more.size(), 2u);
    delete more[0].standIn.data();
    EXPECT_FALSE(more[0].Build(context));
    more[1].layoutFile = QStringLiteral("XML/none.xml");
    EXPECT_FALSE(more[1].Build(context));
    EXPECT_TRUE(more[1].standIn);
    context.SetSkinFolder(savedFolder);
}

// A control that builds its own layout through the skin context while the
// layout it stands in is being built.
class SelfBuiltControl : public QWidget {
public:
    // Builds XML/inner.xml into itself during construction, so the skin context is re-entered
    // while an outer load is still running.
    explicit SelfBuiltControl(QWidget* parent) : QWidget(parent)
    {
        SkinContext::Instance().LoadLayout(QStringLiteral("XML/inner.xml"), this);
    }
};

TEST_F(SkinFixture, TheSkinContextBuildsLayoutsAlsoFromInsideALoadAndAfterTheFolderChanged)
{
    Write(QStringLiteral("res.xml"),
          QStringLiteral("<Resources><Resource name=\"XML_MAIN\" file=\"XML/outer.xml\"/></Resources>"));
    Write(QStringLiteral("XML/outer.xml"), Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("SelfBuilt"), QStringLiteral("own"))));
    Write(QStringLiteral("XML/inner.xml"), Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("inner_text"))));
    SkinContext& context = SkinContext::Instance();
    const QString savedFolder = context.SkinFolder();
    context.Factory().Register(QStringLiteral("SelfBuilt"), [](QWidget* parent) { return new SelfBuiltControl(parent); });
    ASSERT_TRUE(context.SetSkinFolder(skin.path()));

    // The second round shows that the first load, including its nested load, leaves nothing behind
    // that blocks loading again.
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<QWidget> root(context.LoadResource(QStringLiteral("XML_MAIN"), nullptr));
        ASSERT_TRUE(root) << "round " << round;
        EXPECT_TRUE(FindControlAs<QLabel>(root.get(), u"inner_text")) << "round " << round;
    }
    QString error;
    // The optional error out-parameter is filled when the file is missing.
    EXPECT_FALSE(std::unique_ptr<QWidget>(context.LoadLayout(QStringLiteral("XML/none.xml"), nullptr, &error)));
    EXPECT_FALSE(error.isEmpty());

    // Another skin folder: its files, not the first one's.
    QTemporaryDir other;
    QDir().mkpath(other.path() + QStringLiteral("/XML"));
    QFile file(other.path() + QStringLiteral("/XML/inner.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Ui(QStringLiteral("QWidget"), Widget(QStringLiteral("QLabel"), QStringLiteral("other_text"))).toUtf8());
    file.close();
    // The return value is not checked here; the load below is what shows the switch took effect.
    context.SetSkinFolder(other.path());
    std::unique_ptr<QWidget> inner(context.LoadLayout(QStringLiteral("XML/inner.xml"), nullptr));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(FindControlAs<QLabel>(inner.get(), u"other_text"));
    context.SetSkinFolder(savedFolder);
}

TEST_F(SkinFixture, PropertiesTheClassLacksArriveAsAttributes)
{
    // Two properties use stdset=0 and are not real properties of the class, so they land in the
    // control's attribute store; resourcetext marks a label for translation.
    Write(QStringLiteral("XML/page.xml"),
          Ui(QStringLiteral("QWidget"),
             Widget(QStringLiteral("CircleProgress"), QStringLiteral("key_3"),
                    QStringLiteral("<property name=\"userdata\" stdset=\"0\"><string>0x1E</string></property>"
                                   "<property name=\"normalimage\" stdset=\"0\"><string>img/key.png</string></property>"))
                 + Widget(QStringLiteral("QLabel"), QStringLiteral("title_label"),
                          QStringLiteral("<property name=\"resourcetext\" stdset=\"0\"><string>title_text</string></property>"))));
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root);
    QObject* key = FindControl(root.get(), u"key_3");
    ASSERT_TRUE(key);
    EXPECT_EQ(ControlProps::UserData(key), QStringLiteral("0x1E"));
    // Attributes are stored under "normalimage" but read back as "NormalImage", so attribute
    // lookup ignores case.
    EXPECT_EQ(ControlProps::Attribute(key, QStringLiteral("NormalImage")).toString(), QStringLiteral("img/key.png"));

    // A label the layout marks as resource text shows the language's text.
    LanguageTextTable table;
    ASSERT_TRUE(table.LoadFromBytes("<Language><Text key=\"title_text\">Gaming device</Text></Language>"));
    // Retranslate walks the tree and replaces each marked label's text with the table entry for
    // its key.
    ResourceText::Retranslate(root.get(), table);
    auto* title = FindControlAs<QLabel>(root.get(), u"title_label");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Gaming device"));
}

TEST_F(SkinFixture, ALabelScalingItsPictureHoldsItAtTheSizeItDrawsIt)
{
    // A picture with soft alpha edges, four times the size it is drawn at.
    QImage picture(200, 160, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // Scoped so the painter ends before the image is saved.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(25, 211, 255, 200));
        painter.drawEllipse(QRectF(10.5, 7.5, 170, 140));
    }
    QDir().mkpath(skin.path() + QStringLiteral("/common"));
    const QString file = skin.path() + QStringLiteral("/common/pic.png");
    ASSERT_TRUE(picture.save(file));
    // The pixmap path goes up from the XML folder, where the layout file lies, into the skin's
    // common folder.
    const QString pixmap = QStringLiteral("<property name=\"pixmap\"><pixmap>../common/pic.png</pixmap></property>");
    const QString scaled = QStringLiteral("<property name=\"scaledContents\"><bool>true</bool></property>");
    const auto geometry = [](int x, int y, int w, int h) {
        return QStringLiteral("<property name=\"geometry\"><rect><x>%1</x><y>%2</y><width>%3</width>"
                              "<height>%4</height></rect></property>").arg(x).arg(y).arg(w).arg(h);
    };
    // Four cases: a scaled label with fixed geometry, a scaled label sized by a box layout, an
    // unscaled label, and a trailing button that shows elements after the pictures still load.
    Write(QStringLiteral("XML/page.xml"),
          Ui(QStringLiteral("QWidget"),
             Widget(QStringLiteral("QLabel"), QStringLiteral("placed"), geometry(0, 0, 50, 40) + pixmap + scaled)
                 + Widget(QStringLiteral("QWidget"), QStringLiteral("boxed"),
                          geometry(0, 50, 100, 100) +
                              QStringLiteral("<layout class=\"QVBoxLayout\" name=\"box\"><item>") +
                              Widget(QStringLiteral("QLabel"), QStringLiteral("laid"), scaled + pixmap) +
                              QStringLiteral("</item></layout>"))
                 + Widget(QStringLiteral("QLabel"), QStringLiteral("plain"), geometry(0, 160, 50, 40) + pixmap)
                 + Widget(QStringLiteral("QPushButton"), QStringLiteral("after"),
                          QStringLiteral("<property name=\"text\"><string>x</string></property>"))));
    SkinUiLoader loader(skin.path(), factory);
    const auto root = Load(loader, QStringLiteral("XML/page.xml"));
    ASSERT_TRUE(root) << loader.LastError().toStdString();
    EXPECT_TRUE(loader.LastError().isEmpty());
    auto* placed = FindControlAs<QLabel>(root.get(), u"placed");
    auto* laid = FindControlAs<QLabel>(root.get(), u"laid");
    auto* plain = FindControlAs<QLabel>(root.get(), u"plain");
    auto* after = FindControlAs<QPushButton>(root.get(), u"after");
    ASSERT_TRUE(placed && laid && plain && after);
    EXPECT_EQ(after->text(), QStringLiteral("x"));
    EXPECT_TRUE(placed->hasScaledContents());
    // The geometry from the file is applied.
    EXPECT_EQ(placed->size(), QSize(50, 40));
    // Nothing is decoded for a label nobody has seen.
    EXPECT_TRUE(placed->pixmap().isNull());
    // A label a layout sizes by its picture, or one that does not scale it, gets the whole picture.
    EXPECT_EQ(laid->pixmap().size(), QSize(200, 160));
    EXPECT_EQ(plain->pixmap().size(), QSize(200, 160));

    // Showing the tree lets the placed label decode its picture at the size it draws, times the
    // device pixel ratio; at a ratio of 1 that is 50 by 40.
    root->show();
    const qreal ratio = placed->devicePixelRatio();
    EXPECT_EQ(placed->pixmap().size(), QSize(50, 40) * ratio);

    // It draws what a label given the whole picture draws.
    QLabel whole;
    whole.setScaledContents(true);
    whole.setPixmap(QPixmap(file));
    whole.setFixedSize(50, 40);
    // Both labels get translucent backgrounds, so the grabs compare only the drawn picture, not
    // window backgrounds.
    whole.setAttribute(Qt::WA_TranslucentBackground);
    placed->setAttribute(Qt::WA_TranslucentBackground);
    EXPECT_EQ(placed->grab().toImage(), whole.grab().toImage());

    // Drawn at another size, it is decoded again at that size.
    placed->resize(100, 80);
    EXPECT_EQ(placed->pixmap().size(), QSize(100, 80) * ratio);
}

} // namespace
