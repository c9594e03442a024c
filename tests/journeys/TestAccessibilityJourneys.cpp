/*
 * Runs one test per page group and language, checking that every visible control a user acts on
 * has a name. Each case sets which products are emulated and writes the language into the
 * program's settings before it starts. The test then waits for the profile list to show and makes
 * its first check. After that it clicks each step in turn and checks again. Cases crosses the six
 * entries of kPages with both languages, so there are twelve cases.
 */
#include "JourneyFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdlib>

namespace {

// The controls a screen reader user acts on; each must say what it is.
const char* const kActionable[] = {"push button", "toggle button", "check box", "radio button", "combo box",
                                   "slider",      "spin button",   "text",      "list item",    "page tab"};

// Language values index kLanguageIds and Step::name, so the order of this enum must match both
// arrays.
enum Language { kEnglish, kChinese };
constexpr int kLanguageIds[] = {1033, 2052};

// A click on a control named in each language (nth: the nth of that name).
struct Step {
    const char* role;
    // Holds one translation per Language value; the test picks the one for its case.
    const char* name[2];
    int nth = 0;
};

// Every page and window a case reaches is read after each of its steps.
struct Pages {
    const char* name;
    // Passed as they stand to Products, which sets what the emulator presents for this case.
    const char* products;
    std::vector<Step> steps;
};

struct Case {
    Pages pages;
    Language language;
};

// Lets gtest print a Case in failure messages, for example "Headset/cn".
void PrintTo(const Case& c, std::ostream* out) { *out << c.pages.name << (c.language == kEnglish ? "/en" : "/cn"); }

const char* const kRadio = "radio button";
const char* const kButton = "push button";
const char* const kCheck = "check box";

const Pages kPages[] = {
    {"Mouse", "mouse",
     {{kRadio, {"Lighting", "灯光"}},
      {kRadio, {"Keys", "按键"}},
      {kButton, {"Forward", "前进"}},
      {kRadio, {"DPI", "DPI"}},
      {kRadio, {"Polling", "回报率"}},
      {kRadio, {"Macros", "宏"}},
      {kRadio, {"System", "系统"}},
      {kRadio, {"Recoil", "压枪"}}}},
    {"Keyboard", "keyboard",
     {{kRadio, {"Lighting", "灯光"}},
      {kRadio, {"Keys", "按键"}},
      {kButton, {"F1", "F1"}},
      {kRadio, {"Macros", "宏"}},
      {kRadio, {"System", "系统"}}}},
    {"MousePad", "mousepad", {{kCheck, {"Mouse pad", "鼠标垫"}}}},
    {"Headset", "headset",
     {{kCheck, {"Headset", "耳机"}},
      {kRadio, {"Audio", "音效"}},
      {kRadio, {"Voice", "变声"}},
      {kRadio, {"7.1 Surround", "7.1 环绕"}}}},
    {"ColourPicker", "mouse", {{kRadio, {"Lighting", "灯光"}}, {kButton, {"More colours…", "更多颜色…"}}}},
    {"Settings", "mouse", {{kButton, {"Settings and updates", "设置与更新"}}}},
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Pages& pages : kPages)
        for (Language language : {kEnglish, kChinese})
            cases.push_back({pages, language});
    return cases;
}

class AccessibleNames : public JourneyFixture, public ::testing::WithParamInterface<Case> {
protected:
    void UseLanguage(Language language)
    {
        // The settings file is written before Start, so the program reads the language when it
        // launches; each case overwrites it.
        const QString folder = QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + QStringLiteral("/Gaming device");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile settings(folder + QStringLiteral("/settings.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QJsonDocument(QJsonObject{{QStringLiteral("LANGUAGE"), kLanguageIds[language]}}).toJson());
    }

    // Every showing control a user acts on that has no name, with where it is,
    // once what shows has settled (a page names its keys when it has the product's key table).
    QStringList Settled()
    {
        QStringList unnamed;
        // The result of WaitUntil is ignored on purpose. `unnamed` keeps the last poll, so after a
        // timeout the caller gets the controls that still have no name, not an empty list.
        WaitUntil([&] { return (unnamed = Unnamed()).isEmpty(); });
        return unnamed;
    }
    QStringList Unnamed()
    {
        QStringList unnamed;
        for (const char* role : kActionable)
            for (const Accessible& control : List(QString::fromLatin1(role)))
                if (control.name.trimmed().isEmpty())
                    unnamed << QStringLiteral("%1 at %2,%3 %4x%5 %6")
                                   .arg(control.role)
                                   .arg(control.rect.x())
                                   .arg(control.rect.y())
                                   .arg(control.rect.width())
                                   .arg(control.rect.height())
                                   .arg(control.description);
        return unnamed;
    }
};

TEST_P(AccessibleNames, EveryControlOfEveryPageSaysWhatItIsInTheLanguageInUse)
{
    const Case& c = GetParam();
    Products(QString::fromLatin1(c.pages.products));
    ASSERT_NO_FATAL_FAILURE(UseLanguage(c.language));
    ASSERT_NO_FATAL_FAILURE(Start());
    // The product's page has come once its profile list shows.
    WaitFor(QStringLiteral("combo box"), QStringLiteral("*"), [](const Accessible& a) { return !a.name.isEmpty(); });
    // Comparing the joined list with "" makes a failure print every unnamed control, one per line.
    EXPECT_EQ(Settled().join(u'\n').toStdString(), "") << "at the start";
    for (const Step& step : c.pages.steps) {
        const QString name = QString::fromUtf8(step.name[c.language]);
        // `nth` picks among controls that share the name; the default is 0.
        ASSERT_NO_FATAL_FAILURE(Click(QString::fromLatin1(step.role), name, step.nth));
        EXPECT_EQ(Settled().join(u'\n').toStdString(), "") << "after " << step.role << " \"" << name.toStdString() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, AccessibleNames, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             // Gives names such as Mouse_en, because gtest parameter names allow
                             // only letters, digits and underscores.
                             return std::string(param.param.pages.name)
                                 + (param.param.language == kEnglish ? "_en" : "_cn");
                         });

} // namespace
