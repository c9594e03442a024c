/*
 * Checks how the main window treats key functions stored in the key editor but not yet written to
 * the emulated mouse: quitting, moving to another product's page and unplugging the product.
 * ChangeForwardKey stores one function through the mouse's page session and confirms one pending
 * key. ProductForwardKey reads what the product itself holds. Each message box answer is queued
 * before the action that raises the box, and the messages shown are taken afterwards to check
 * their text. Replug waits for a fresh connect so that checks after it see the page's state once
 * the product has returned.
 */
#include "MainWndFixture.h"

#include <QSignalSpy>

#include <array>
#include <ostream>

namespace {

using Triple = std::array<uint8_t, 3>;

// Key changes applied in the key editor and not yet written, as the main
// window meets them: on quitting, on another product's page, and when the
// product is unplugged.
class PendingKeyChanges : public MainWndFixture {
protected:
    // kForward is the key number given to the model; kForwardAt is its slot in the emulated
    // keymap, three bytes a slot, so it is read at bytes 12 to 14.
    static constexpr int kForward = 3;           // the mouse's logical key ...
    static constexpr size_t kForwardAt = 4;      // ... where the emulated mouse keeps it
    // The same three bytes ChangeForwardKey stores, so finding them on the product means the
    // change was written.
    static constexpr Triple kSleep = {0x40, 0x02, 0x00};

    void StartWith(const std::vector<SimProductKind>& plugged)
    {
        ASSERT_NO_FATAL_FAILURE(StartWindow(plugged));
        // Every kind other than Keyboard is waited for as the mouse.
        for (SimProductKind kind : plugged)
            GD_WAIT_TRUE(Connected(kind == SimProductKind::Keyboard ? kKeyboard : kMouse));
        // With two products the mouse page is put on view, so that moving to the keyboard is a
        // move away from pending changes.
        if (plugged.size() > 1) {
            Click(SelectorBar::SelectButton(Item(kMouse)));
            GD_WAIT_TRUE(ItemSelected(kMouse));
        }
    }
    DeviceSession& MousePage() { return *Window().Devices().Page(kMouse); }
    // What the key editor's Apply does with a function.
    void ChangeForwardKey()
    {
        bool done = false;
        MousePage().Run([](CVarnokUSBDevice& model) { model.StoreKeyFunction(kForward, 0x40, 0x02, 0x00); },
                        [&done] { done = true; });
        GD_WAIT_TRUE(done);
        // One pending key: stored in the session, not yet sent to the product.
        ASSERT_EQ(MousePage().State().pendingKeys, 1);
    }
    Triple ProductForwardKey()
    {
        SimMemory& memory = Sim().Memory(SimProductKind::Mouse);
        return {memory.At(SimRegion::Keymap, kForwardAt * 3), memory.At(SimRegion::Keymap, kForwardAt * 3 + 1),
                memory.At(SimRegion::Keymap, kForwardAt * 3 + 2)};
    }
    static QString T(const char* key) { return SkinContext::Instance().Text(QString::fromLatin1(key)); }
    // The question is filled with the count 1 first and the mouse's name second.
    QString PendingQuestion() { return T("keys_pending_text").arg(1).arg(T("ms_device_name_text")); }
    // The mouse back, its first exchange done.
    void Replug()
    {
        // Read before plugging, so the wait sees a connect that happened after this call and not
        // an older one.
        const int connects = MousePage().ConnectsDone();
        Sim().Plug(SimProductKind::Mouse);
        GD_WAIT_TRUE(ItemShown(kMouse) && MousePage().ConnectsDone() > connects && !MousePage().Busy());
    }
};

// One exit scenario: the message box answer to queue, whether QuitRequested must fire, and whether
// the change must reach the product.
struct QuitCase {
    const char* name;
    int answer;
    bool quits;
    bool written;
};

// Gives failure output the case's name instead of its raw bytes.
void PrintTo(const QuitCase& c, std::ostream* out) { *out << c.name; }

class QuittingWithKeyChanges : public PendingKeyChanges, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuittingWithKeyChanges, AsksToWriteDiscardOrStay)
{
    const QuitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith({SimProductKind::Mouse}));
    ASSERT_NO_FATAL_FAILURE(ChangeForwardKey());
    QSignalSpy quit(&Window(), &CMainWnd::QuitRequested);
    Dialogs::QueueMessageBoxAnswer(c.answer);
    Window().MenuCommand(QStringLiteral("exit"));
    // Without a quit there is no signal to wait for, so a fixed 200 ms gives a wrong quit the time
    // to show.
    if (c.quits)
        GD_WAIT_TRUE(quit.count() == 1);
    else
        QTest::qWait(200);
    EXPECT_EQ(quit.count(), c.quits ? 1 : 0);
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, PendingQuestion());
    EXPECT_EQ(shown[0].buttonKind, Dialogs::kWriteDiscardStay);
    EXPECT_EQ(ProductForwardKey() == kSleep, c.written);
    if (!c.quits) {
        // Staying keeps the change pending for a later write.
        EXPECT_EQ(MousePage().State().pendingKeys, 1);
    }
}

// The answers are 0 to stay, the discard answer, and 1 to write; only Write changes the product.
const QuitCase kQuitCases[] = {
    {"Stay", 0, false, false},
    {"Discard", Dialogs::kAnswerDiscard, true, false},
    {"Write", 1, true, true},
};

// The last argument names each instance after its case, as in Exit/…/Write.
INSTANTIATE_TEST_SUITE_P(Exit, QuittingWithKeyChanges, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& p) { return std::string(p.param.name); });

TEST_F(PendingKeyChanges, AnotherProductsPageAsksFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartWith({SimProductKind::Mouse, SimProductKind::Keyboard}));
    ASSERT_NO_FATAL_FAILURE(ChangeForwardKey());

    Dialogs::QueueMessageBoxAnswer(0);  // stay
    Click(SelectorBar::SelectButton(Item(kKeyboard)));
    // Answering stay keeps the mouse selected and its page on view, despite the click on the
    // keyboard.
    GD_WAIT_TRUE(ItemSelected(kMouse) && ShownPage() == PageWidget(kMouse));
    EXPECT_EQ(Window().CurrentDeviceIndex(), kMouse);
    ASSERT_EQ(Dialogs::TakeShownMessages().size(), 1u);

    Dialogs::QueueMessageBoxAnswer(Dialogs::kAnswerDiscard);
    Click(Find("device_select_next"));
    GD_WAIT_TRUE(ItemSelected(kKeyboard) && ShownPage() == PageWidget(kKeyboard));
    GD_WAIT_TRUE(MousePage().State().pendingKeys == 0);
    const auto shown = Dialogs::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, PendingQuestion());
    EXPECT_NE(ProductForwardKey(), kSleep);
}

// The page on view goes with its product; key changes not yet written wait
// for its return, and only then is there something to say.
TEST_F(PendingKeyChanges, AnUnplugSaysSoAndKeepsThemForTheReturn)
{
    ASSERT_NO_FATAL_FAILURE(StartWith({SimProductKind::Mouse, SimProductKind::Keyboard}));
    std::vector<Dialogs::ShownMessage> shown;
    // TakeShownMessages empties the list it reads, so messages are kept here across the calls made
    // while waiting.
    const auto unplugged = [&] {
        for (const auto& message : Dialogs::TakeShownMessages())
            shown.push_back(message);
        return !shown.empty();
    };
    Sim().Unplug(SimProductKind::Mouse);
    GD_WAIT_TRUE(!ItemShown(kMouse));
    // Gives a message time to appear if one were wrongly raised with nothing pending.
    QTest::qWait(200);
    EXPECT_FALSE(unplugged()) << "nothing pending, nothing to ask about";

    ASSERT_NO_FATAL_FAILURE(Replug());
    Click(SelectorBar::SelectButton(Item(kMouse)));
    GD_WAIT_TRUE(ItemSelected(kMouse));
    ASSERT_NO_FATAL_FAILURE(ChangeForwardKey());
    shown.clear();
    Dialogs::QueueMessageBoxAnswer(1);
    Sim().Unplug(SimProductKind::Mouse);
    GD_WAIT_TRUE(unplugged());
    // This text takes the name first and the count second, the reverse of PendingQuestion.
    EXPECT_EQ(shown[0].text, T("device_gone_pending_text").arg(T("ms_device_name_text")).arg(1));

    ASSERT_NO_FATAL_FAILURE(Replug());
    // The pending change survives the unplug and is there again once the product is reconnected.
    EXPECT_EQ(MousePage().State().pendingKeys, 1);
    EXPECT_TRUE(MousePage().State().connected);
}

} // namespace
