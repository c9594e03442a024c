/*
 * Binds one device's page to its session. It shows busy spinners and builds the page's widgets in
 * timer steps once the page is on view. It also binds key and light buttons and the profile bar's
 * function tabs, makes the editors, and passes user actions to the device model. Until the page is
 * built, tab choices, key enabling, audio values and the profile number are held in m_held, and
 * ShowHeldEvents replays them at the last build step. BuildStep is the only path from unbuilt to
 * built; BuildInSteps drives it from the event loop, and EnsureBuilt runs it all at once.
 */
#include "shell/pages/DevicePageView.h"

#include "shell/pages/PageVisibilityWatch.h"

#include "controls/BusySpinner.h"
#include "controls/DeviceKeyButtonUI.h"
#include "controls/PictureKeyFocus.h"
#include "controls/SelectPanelUI.h"
#include "devices/discovery/DeviceSession.h"
#include "devices/models/VarnokHS6533Device.h"
#include "devices/models/VarnokKeyboardDevice.h"
#include "devices/models/VarnokMouseDevice.h"
#include "devices/models/VarnokUSBDevice.h"
#include "editors/DeviceProfileUI.h"
#include "editors/KeyFunctionNames.h"
#include "editors/common/EditorBinder.h"
#include "editors/common/PageEditor.h"
#include "editors/keys/KeyAssignmentEditor.h"
#include "editors/keys/PendingKeysQuestion.h"
#include "editors/lighting/LightEffectsEditor.h"
#include "shell/pages/ControlBinding.h"
#include "shell/pages/EditorRegistry.h"
#include "shell/pages/KeyInfoList.h"
#include "shell/pages/KeyboardPageView.h"
#include "shell/pages/MousePageView.h"
#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>
#include <optional>

namespace {

// A negative index, or one past the stack's pages, leaves the current tab as it is.
void SelectTab(QWidget* page, const char* name, int index)
{
    if (index < 0)
        return;
    auto* tabs = FindControlAs<QStackedWidget>(page, QString::fromLatin1(name));
    if (tabs && index < tabs->count())
        tabs->setCurrentIndex(index);
}

// The mouse and keyboard helpers are checked first, so a kind that counts as either never reaches
// the pad or headset tests.
ProductFamily FamilyOf(DeviceKind kind)
{
    if (IsMouseKind(kind))
        return ProductFamily::Mouse;
    if (IsKeyboardKind(kind))
        return ProductFamily::Keyboard;
    if (kind == DeviceKind::MousePad)
        return ProductFamily::MousePad;
    if (kind == DeviceKind::Headset)
        return ProductFamily::Headset;
    return ProductFamily::Other;
}

// The context of an editor of one kind, when the page's model is of its class.
template <class Model>
std::optional<KindContext<Model>> Typed(const EditorContext& context)
{
    if (auto* model = dynamic_cast<Model*>(&context.session.Model()))
        return KindContext<Model>{context, KindSession<Model>(context.session, *model)};
    return std::nullopt;
}

// Spinner diameters: the page's spinner and the smaller one on the selector item.
constexpr int kPageBusyDiameter = 22;
constexpr int kItemBusyDiameter = 14;

} // namespace

DevicePageView::DevicePageView(DeviceSession& device, QWidget* page, QWidget* powerIndicator, QWidget* window)
    : m_device(device), m_family(FamilyOf(device.Model().Kind())), m_page(page), m_power(powerIndicator),
      m_window(window)
{
    // Each timeout runs one build step; the timer stops itself as soon as a step reports that
    // nothing is left.
    QObject::connect(&m_steps, &QTimer::timeout, &m_steps, [this] {
        if (!BuildStep())
            m_steps.stop();
    });
    if (m_page) {
        m_pageBusy = new BusySpinner(m_page, kPageBusyDiameter);
        m_pageBusy->SetText(SkinContext::Instance().Text(QStringLiteral("device_busy_tip")));
        // Only the page on view animates and is painted.
        m_visibility = new PageVisibilityWatch(m_page, m_window, [this](bool onView) {
            // Each change of view goes to the session; coming on view starts the stepwise build
            // and repaints the lights.
            m_device.SetOnView(onView);
            if (onView) {
                BuildInSteps();
                PaintLights();
            }
        });
    }
}

DevicePageView::~DevicePageView()
{
    // The watch is deleted first, because its callback uses this view and must not run once the
    // view is being torn down.
    delete m_visibility.data();
    // Its connections end before the view does.
    m_binder.reset();
    m_bindContext.reset();
}

std::unique_ptr<DevicePageView> DevicePageView::Make(DeviceSession& device, QWidget* page, QWidget* powerIndicator,
                                                     QWidget* window)
{
    // Uses the same FamilyOf mapping as the constructor, so the subclass chosen and m_family
    // always agree.
    const ProductFamily family = FamilyOf(device.Model().Kind());
    if (family == ProductFamily::Mouse)
        return std::make_unique<MousePageView>(device, page, powerIndicator, window);
    if (family == ProductFamily::Keyboard)
        return std::make_unique<KeyboardPageView>(device, page, powerIndicator, window);
    // The pad and the headset have no keys: the base binding is theirs.
    return std::make_unique<DevicePageView>(device, page, powerIndicator, window);
}

const CVarnokUSBDevice& DevicePageView::Model() const { return m_device.Model(); }

DeviceKind DevicePageView::Kind() const { return m_device.Model().Kind(); }

CDeviceProfileUI* DevicePageView::ProfileBar() const { return m_profileBar; }

const PageState& DevicePageView::State() const { return m_device.State(); }

QWidget* DevicePageView::ButtonContainer() const
{
    if (!m_page)
        return nullptr;
    auto* panel = m_page->findChild<CSelectPanelUI*>();
    // Buttons are looked for inside the page's select panel when there is one, and otherwise
    // across the whole page.
    return panel ? static_cast<QWidget*>(panel) : m_page.data();
}

void DevicePageView::BindButton(QWidget* button, const QString& prefix, int index)
{
    if (index < 0)
        return;
    // Prefixes match case-insensitively, and an index at or past the model's key or LED count is
    // dropped. The vectors grow to index + 1 and keep null slots for indices no button filled:
    // buttons key_0 and key_3 give four slots, with slots 1 and 2 null.
    if (prefix.compare(u"key_", Qt::CaseInsensitive) == 0 && index < Model().KeyCount()) {
        m_keyButtons.resize(std::max(m_keyButtons.size(), static_cast<size_t>(index) + 1));
        m_keyButtons[static_cast<size_t>(index)] = button;
        if (auto* clickable = qobject_cast<QAbstractButton*>(button))
            QObject::connect(clickable, &QAbstractButton::clicked, clickable, [this, index] { KeyButtonClicked(index); });
    } else if (prefix.compare(u"light_", Qt::CaseInsensitive) == 0 && index < Model().LedCount()) {
        m_lightButtons.resize(std::max(m_lightButtons.size(), static_cast<size_t>(index) + 1));
        m_lightButtons[static_cast<size_t>(index)] = button;
        // Each light button starts white at full level until PaintLights reads the model's LED
        // colours.
        ControlBinding::PaintLight(button, ControlBinding::LightColour(255, 255, 255, 255));
    }
}

void DevicePageView::Bind()
{
    BindWidgets();
    // Bind builds the buttons and editors at once on a page that already exists; BindLater defers
    // them to the build steps.
    m_device.Run([](CVarnokUSBDevice& model) { model.SelectListedProfile(); });
}

void DevicePageView::BindLater(PageMaker maker)
{
    m_maker = std::move(maker);
    m_device.Run([](CVarnokUSBDevice& model) { model.SelectListedProfile(); });
    // If the page is already on view when the maker arrives, the build starts now instead of
    // waiting for the next change of view.
    if (auto* watch = static_cast<PageVisibilityWatch*>(m_visibility.data()); watch && watch->OnView())
        BuildInSteps();
}

void DevicePageView::EnsureBuilt()
{
    // Runs every remaining step at once, then stops the timer that BuildInSteps may have started.
    while (BuildStep()) {
    }
    m_steps.stop();
}

void DevicePageView::BuildInSteps()
{
    // A call while stepping, or after the build, does nothing. The first step runs at once, and
    // the zero-interval timer runs the rest from the event loop, one step per timeout.
    if (Built() || m_steps.isActive())
        return;
    if (!BuildStep())
        return;
    m_steps.start(0);
}

// Works in three phases, one per call. First, the maker builds the page frame into m_page,
// collecting sub-layouts in m_parts, and the profile bar is bound. Next, each call builds the
// front part of m_parts. Last, with m_parts empty, the widgets are bound, held events are replayed
// and the built handler runs. Returns true while more work remains.
bool DevicePageView::BuildStep()
{
    if (m_maker) {
        // The maker is cleared before it runs, so the first phase happens only once.
        const PageMaker maker = std::exchange(m_maker, {});
        m_building = true;
        if (m_page)
            maker(m_page, &m_parts);
        // Its tabs answer at once; what they select shows when the page is built.
        BindProfileBar();
        // Raised above the newly loaded layout so the spinner stays on top.
        if (m_pageBusy)
            m_pageBusy->raise();
        return true;
    }
    // With no maker and no build under way there is nothing to do, as when EnsureBuilt is called
    // on a finished page.
    if (!m_building)
        return false;
    if (!m_parts.empty()) {
        const SkinPart part = m_parts.front();
        m_parts.erase(m_parts.begin());
        part.Build(SkinContext::Instance());
        return true;
    }
    // This is the last step; clearing m_building ends the stepping, and the timer stops on the
    // false return.
    m_building = false;
    BindWidgets();
    if (m_pageBusy)
        m_pageBusy->raise();
    ShowHeldEvents();
    if (m_builtHandler)
        m_builtHandler(*this);
    return false;
}

void DevicePageView::ShowHeldEvents()
{
    // m_held is emptied before the replay, so any event held during the replay is kept for later
    // rather than dropped with this batch.
    const HeldEvents held = std::exchange(m_held, {});
    // The lighting editor may be made after SetLightControl ran, so it is told here whether
    // lighting is driven; headsets skip this.
    if (Kind() != DeviceKind::Headset)
        if (auto* lighting = EditorOf<LightEffectsEditor>())
            lighting->SetLightingDriven(m_lightControl != 0);
    // BindProfileBar already selected feature tab 1, so only a different page chosen meanwhile is
    // reselected.
    if (m_profileBar && m_functionPage != 1)
        m_profileBar->SelectFeatureTab(m_functionPage);
    if (held.tabs)
        SelectFunctionTabs(held.tabs->first, held.tabs->second);
    for (const auto& [key, enabled] : held.keyButtonsEnabled)
        EnableKeyButton(key, enabled);
    RebuildKeyInfo();
    // Each live editor gets the current state, then the held audio values and profile number;
    // editors already deleted are skipped through their QPointer.
    for (const QPointer<PageEditor>& editor : m_editors) {
        if (!editor)
            continue;
        editor->StateChanged(State());
        for (const auto& [name, value] : held.audio)
            editor->AudioValue(name, value);
        if (held.profileNumber)
            editor->ProfileNumber(*held.profileNumber);
    }
    PaintLights();
}

void DevicePageView::BindWidgets()
{
    // Cleared first, so a rebind drops buttons that belonged to an earlier layout.
    m_keyButtons.clear();
    m_lightButtons.clear();
    // A model with no page layout gets no buttons, profile bar or editors.
    if (Model().PageLayoutPath().empty())
        return;
    if (QWidget* container = ButtonContainer()) {
        for (CDeviceKeyButtonUI* button : container->findChildren<CDeviceKeyButtonUI*>()) {
            const auto split = ControlName::Split(button->objectName());
            // A name that does not split is passed with index -1, which BindButton ignores.
            BindButton(button, split ? split->prefix : QString(), split ? split->index : -1);
        }
        std::vector<QAbstractButton*> keys;
        // keys keeps the order of m_keyButtons, with null for empty slots, so each position is a
        // key index.
        for (const QPointer<QWidget>& key : m_keyButtons)
            keys.push_back(qobject_cast<QAbstractButton*>(key.data()));
        PictureKeyFocus::Attach(container, keys);
    }
    // The first build step has usually bound the bar already; this covers Bind without a maker,
    // and a page where no binder was made then.
    if (!m_binder)
        BindProfileBar();
    MakeEditors();
}

void DevicePageView::BindProfileBar()
{
    if (Model().PageLayoutPath().empty())
        return;
    // Every binding resets the bar to feature tab 1; later choices come back through
    // ShowFunctionPage.
    m_profileBar = m_page ? m_page->findChild<CDeviceProfileUI*>() : nullptr;
    if (m_profileBar) {
        m_profileBar->SetKind(Kind());
        m_profileBar->SelectFeatureTab(1);
    }
    BindFunctionTabs();
}

void DevicePageView::BindFunctionTabs()
{
    if (!m_profileBar)
        return;
    // The tabs belong to the page; their routing lives here, in an editor's way.
    m_bindContext = std::make_unique<QObject>();
    m_binder = std::make_unique<EditorBinder>(m_bindContext.get(), m_profileBar, QStringLiteral("function tabs"));
    EditorBinder& bind = *m_binder;
    for (size_t i = 0; i < CDeviceProfileUI::kFeatureTabs.size(); ++i) {
        // Tabs are numbered from 1, so kFeatureTabs[0] is page 1. Only the tab being switched on
        // acts; the one switched off is ignored.
        const int page = static_cast<int>(i) + 1;
        bind.On<QAbstractButton>(QString::fromLatin1(CDeviceProfileUI::kFeatureTabs[i]), &QAbstractButton::toggled,
                                 [this, page](bool checked) {
                                     if (checked)
                                         ShowFunctionPage(page);
                                 });
    }
}

void DevicePageView::MakeEditors()
{
    // Editors get callbacks into this view, for the window's DPI and for locking the page while
    // recording.
    const EditorContext context{m_device,
                                m_family,
                                SkinContext::Instance(),
                                m_window,
                                [this] { return OwnerDpi(); },
                                [this](bool locked) { LockForRecording(locked); }};
    const EditorRegistry::Place place{Kind(), m_page, m_profileBar, &m_keyButtons};
    // m_editors holds QPointers, so an editor deleted elsewhere reads as null instead of dangling.
    for (PageEditor* editor : EditorRegistry::Make(context, place))
        m_editors.push_back(editor);
    // Each editor observes the session itself, after the view, as long as it lives.
    for (const QPointer<PageEditor>& editor : m_editors)
        m_device.AddObserver(editor.data(), editor.data());
}

void DevicePageView::LockForRecording(bool locked)
{
    // The profile bar, the key editor and, when a window lock is set, the window are locked and
    // unlocked together.
    if (m_profileBar)
        m_profileBar->setEnabled(!locked);
    if (auto* keys = EditorOf<KeyAssignmentEditor>())
        keys->SetLocked(locked);
    if (m_windowLock)
        m_windowLock(locked);
}

void DevicePageView::SetSelectorItem(QWidget* item)
{
    if (!item)
        return;
    // The item's spinner starts in the session's current busy state, so it is right before the
    // next Busy call.
    m_itemBusy = new BusySpinner(item, kItemBusyDiameter);
    m_itemBusy->SetText(SkinContext::Instance().Text(QStringLiteral("device_busy_tip")));
    m_itemBusy->SetBusy(m_device.Busy());
}

void DevicePageView::SetLightControl(int flag)
{
    // Stored even before the page is built, so ShowHeldEvents and PaintLights can read it later; 0
    // means lighting is not driven.
    m_lightControl = flag;
    if (auto* lighting = EditorOf<LightEffectsEditor>())
        lighting->SetLightingDriven(flag != 0);
    m_device.Tell([flag](CVarnokUSBDevice& model) { model.SetLightControl(flag); });
}

void DevicePageView::SetWindowActive(int flag)
{
    m_device.Tell([flag](CVarnokUSBDevice& model) { model.SetWindowActive(flag); });
}

void DevicePageView::SetTrayFlag(int flag)
{
    m_device.Tell([flag](CVarnokUSBDevice& model) { model.SetTrayFlag(flag); });
}

void DevicePageView::ShowFunctionPage(int page)
{
    m_functionPage = page;
    // The page number maps to this kind's function and key-function stack indices; a negative
    // index leaves that stack as it is.
    const auto [function, key] = CVarnokUSBDevice::FunctionTabs(Kind(), page);
    SelectFunctionTabs(function, key);
    if (m_profileBar)
        m_profileBar->SelectFeatureTab(page);
    m_device.Tell([page](CVarnokUSBDevice& model) { model.ShowFunctionPage(page); });
}

bool DevicePageView::BusyShown() const { return m_pageBusy && m_pageBusy->Busy(); }

void DevicePageView::RebuildKeyInfo()
{
    // Skipped until the page is built; ShowHeldEvents rebuilds the list at the last build step.
    if (!m_page || !Built())
        return;
    auto* list = FindControlAs<QListWidget>(m_page, u"device_setkeyinfo_list");
    const PageState& state = State();
    const DeviceKind kind = Kind();
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    QStringList macroNames;
    for (const std::wstring& name : state.macroNames)
        macroNames << QString::fromStdWString(name);
    std::vector<KeyInfoList::Row> rows;
    // Builds one row per key in the state, labelled by kind and key index. The function text comes
    // from entry items 2 to 4, with the page's macro names for reference.
    for (size_t i = 0; i < state.keys.size(); ++i) {
        const int key = static_cast<int>(i);
        QWidget* button = i < m_keyButtons.size() ? m_keyButtons[i].data() : nullptr;
        const QString label = KeyFunctionNames::KeyLabelKey(kind, key);
        // Places of the key list without a key, or without a cap on this product
        // (the keyboard's picture has a button for each cap it draws, and only those).
        if (label.isEmpty() || (button && button->isHidden()) || (!button && m_family == ProductFamily::Keyboard))
            continue;
        const KeyEntry& entry = state.keys[i];
        rows.push_back({label, KeyFunctionNames::FunctionText({entry[2], entry[3], entry[4]}, texts, macroNames),
                        button});
    }
    // The window, or the page when there is no window, is passed to the list as its owner object.
    KeyInfoList::Fill(list, m_window ? static_cast<QObject*>(m_window) : m_page.data(), rows);
}

void DevicePageView::StateChanged(const PageState& state)
{
    // The light listener hears every state change, whether or not the page is built.
    if (m_lightInfoListener)
        m_lightInfoListener(state.light, state.connected);
    // A page not yet built reads the state when it is.
    if (Built())
        RebuildKeyInfo();
}


void DevicePageView::Busy(bool busy)
{
    // Both spinners follow the session's busy state together.
    if (m_pageBusy)
        m_pageBusy->SetBusy(busy);
    if (m_itemBusy)
        m_itemBusy->SetBusy(busy);
}

int DevicePageView::OwnerDpi() const
{
    const int dpi = m_window ? m_window->property("dpi").toInt() : 0;
    // Falls back to 96 when there is no window, or its dpi property is missing or not positive.
    return dpi > 0 ? dpi : 96;
}

void DevicePageView::ShowMessage(const std::string& textKey, std::optional<int> number)
{
    QString text = QString::fromStdString(textKey);
    // With a number, textKey is looked up as a text key and %d is replaced, so a count of 3 fills
    // %d with "3"; without a number, textKey is shown as it stands.
    if (number) {
        // A format string with the number.
        text = SkinContext::Instance().Text(text);
        text.replace(QStringLiteral("%d"), QString::number(*number));
    }
    // Queued work that fails one operation after the other (a product pulled
    // out mid-write) says each thing once, not once per operation.
    if (!m_messageClock.isValid())
        m_messageClock.start();
    const auto shown = m_recentMessages.find(text);
    // A message is dropped while an equal one is still open (time -1), or if it was closed less
    // than kRepeatedMessageMs ago by m_messageClock.
    if (shown != m_recentMessages.end()
        && (shown->second < 0 || m_messageClock.elapsed() - shown->second < kRepeatedMessageMs))
        return;
    // Marked open before the box shows, so the same text raised while the box is up is dropped.
    m_recentMessages[text] = -1;  // open
    Dialogs::ShowMessageBox(m_window, QString(), text, OwnerDpi(), !number, Dialogs::kConfirmOnly);
    // The time is taken after the box closes, so the repeat window starts when the user dismisses
    // it.
    m_recentMessages[text] = m_messageClock.elapsed();
}

void DevicePageView::PaintLedButtons(const std::vector<QPointer<QWidget>>& buttons)
{
    const LedColourList& leds = Model().LedColours();
    // Buttons and LEDs are paired by index up to the shorter of the two lists; null or hidden
    // buttons are left unpainted.
    for (size_t n = 0; n < buttons.size() && n < leds.Size(); ++n) {
        QWidget* button = buttons[n];
        if (!button || !button->isVisible())
            continue;
        const LedColour led = leds.Get(n);
        ControlBinding::PaintLight(button, ControlBinding::LightColour(led.r, led.g, led.b, led.level));
    }
}

void DevicePageView::PaintLights()
{
    // A page off screen is painted when it shows again, at the next timer.
    if (m_lightControl == 0 || !Built() || !m_page || !m_page->isVisible())
        return;
    // Limits painting to once per kLightFrameMs, less kLightFrameSlackMs, so a call that arrives
    // slightly early still paints.
    if (m_lightFrame.isValid() && m_lightFrame.elapsed() < kLightFrameMs - kLightFrameSlackMs)
        return;
    m_lightFrame.start();
    PaintLightButtons();
}

void DevicePageView::PaintLightButtons() { PaintLedButtons(m_lightButtons); }

void DevicePageView::SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch)
{
    // The tabs' stacks are the page's frame, there from the first step on.
    if (!Built() && !m_building) {
        // Before the first step the tab stacks do not exist, so the indices are held; a later call
        // replaces earlier ones.
        m_held.tabs = {functionSwitch, keyFunctionSwitch};
        return;
    }
    SelectTab(m_page, "device_function_switch", functionSwitch);
    SelectTab(m_page, "device_key_function_switch", keyFunctionSwitch);
}

void DevicePageView::PowerRecord(const std::array<uint8_t, 6>& record, int /*batteryLevel*/)
{
    // The battery level is not used here; only the six-byte record goes to the indicator.
    ControlBinding::ShowPower(m_power, record);
}

void DevicePageView::EnableKeyButton(int logicalKey, bool enabled)
{
    if (!Built()) {
        // Held per key until the page is built; a later call for the same key replaces an earlier
        // one.
        m_held.keyButtonsEnabled[logicalKey] = enabled;
        return;
    }
    // Keys out of range and empty slots are ignored.
    if (logicalKey >= 0 && static_cast<size_t>(logicalKey) < m_keyButtons.size())
        if (QWidget* button = m_keyButtons[static_cast<size_t>(logicalKey)])
            button->setEnabled(enabled);
}

void DevicePageView::LightingEditorState(const LightInfoRecord& lightInfo)
{
    // Passes the light info along with the session's current connection state.
    if (m_lightInfoListener)
        m_lightInfoListener(lightInfo, State().connected);
}

// Until the page is built its editors do not exist: the view keeps what they
// would have been told (a built page's editors observe the session themselves).
void DevicePageView::AudioValue(const std::string& name, double value)
{
    if (!Built())
        m_held.audio[name] = value;
}

void DevicePageView::KeyButtonClicked(int keyIndex)
{
    // Each editor is offered the click in order; the first to return true takes it, and the rest
    // are not asked.
    for (const QPointer<PageEditor>& editor : m_editors)
        if (editor && editor->KeyButtonClicked(keyIndex))
            return;
}

void DevicePageView::ProductGone()
{
    // The bar shows the product gone; a word is due only for the key changes kept.
    const int pending = State().pendingKeys;
    // Nothing is shown when no key changes are pending.
    if (pending <= 0)
        return;
    const SkinContext& skin = SkinContext::Instance();
    // The first arg fills the lowest-numbered placeholder with the product's name, and the second
    // fills the next with the pending count.
    const QString text = skin.Text(QStringLiteral("device_gone_pending_text"))
                             .arg(PendingKeysQuestion::ProductName(m_device, skin))
                             .arg(pending);
    Dialogs::ShowMessageBox(m_window, QString(), text, OwnerDpi(), false, Dialogs::kConfirmOnly);
}

void DevicePageView::ProfileNumber(int profile)
{
    // Held only while unbuilt; ShowHeldEvents gives it to every editor.
    if (!Built())
        m_held.profileNumber = profile;
}

