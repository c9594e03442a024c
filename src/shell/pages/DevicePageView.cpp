#include "shell/pages/DevicePageView.h"

#include "controls/DeviceKeyButtonUI.h"
#include "controls/SelectPanelUI.h"
#include "devices/models/VarnokKeyedDevice.h"
#include "editors/DeviceProfileUI.h"
#include "editors/KeyFunctionNames.h"
#include "profiles/MacroStore.h"
#include "shell/pages/ControlBinding.h"
#include "shell/pages/KeyInfoList.h"
#include "shell/pages/KeyboardPageView.h"
#include "shell/pages/MousePageView.h"
#include "ui/ControlFinder.h"
#include "ui/ControlName.h"
#include "ui/Dialogs.h"
#include "ui/SkinContext.h"

#include <QListWidget>
#include <QStackedWidget>

#include <algorithm>

namespace {

DevicePageView::FunctionNamer& Namer()
{
    static DevicePageView::FunctionNamer namer;
    return namer;
}

QStringList MacroNames(const std::filesystem::path& folder)
{
    CMacroStore store;
    store.SetFolder(folder);
    store.LoadMacroList();
    QStringList names;
    for (const MacroItem& item : store.Items())
        names << QString::fromStdWString(item.name);
    return names;
}

bool IsMacro(const KeyEntry& key) { return KeyFunctionNames::IsMacro({key[2], key[3], key[4]}); }

DevicePageView::KeyNamer& KeyNames()
{
    static DevicePageView::KeyNamer namer;
    return namer;
}

void SelectTab(QWidget* page, const char* name, int index)
{
    if (index < 0)
        return;
    auto* tabs = FindControlAs<QStackedWidget>(page, QString::fromLatin1(name));
    if (tabs && index < tabs->count())
        tabs->setCurrentIndex(index);
}

} // namespace

DevicePageView::DevicePageView(CVarnokUSBDevice& model, QWidget* page, QWidget* powerIndicator, QWidget* window)
    : m_model(model), m_page(page), m_power(powerIndicator), m_window(window)
{
}

DevicePageView::~DevicePageView() = default;

std::unique_ptr<DevicePageView> DevicePageView::Make(CVarnokUSBDevice& model, QWidget* page, QWidget* powerIndicator,
                                                     QWidget* window)
{
    switch (model.Kind()) {
    case DeviceKind::Mouse:
    case DeviceKind::MouseReceiver: return std::make_unique<MousePageView>(model, page, powerIndicator, window);
    case DeviceKind::Keyboard:
    case DeviceKind::KeyboardReceiver: return std::make_unique<KeyboardPageView>(model, page, powerIndicator, window);
    // The pad and the headset have no keys: the base binding is theirs.
    default: return std::make_unique<DevicePageView>(model, page, powerIndicator, window);
    }
}

CDeviceProfileUI* DevicePageView::ProfileBar() const { return m_profileBar; }

void DevicePageView::SetFunctionNamer(FunctionNamer namer) { Namer() = std::move(namer); }

void DevicePageView::SetKeyNamer(KeyNamer namer) { KeyNames() = std::move(namer); }

QWidget* DevicePageView::ButtonContainer() const
{
    if (!m_page)
        return nullptr;
    auto* panel = m_page->findChild<CSelectPanelUI*>();
    return panel ? static_cast<QWidget*>(panel) : m_page.data();
}

void DevicePageView::BindButton(QWidget* button, const QString& prefix, int index)
{
    if (index < 0)
        return;
    if (prefix.compare(u"key_", Qt::CaseInsensitive) == 0 && index < m_model.KeyCount()) {
        m_keyButtons.resize(std::max(m_keyButtons.size(), static_cast<size_t>(index) + 1));
        m_keyButtons[static_cast<size_t>(index)] = button;
    } else if (prefix.compare(u"light_", Qt::CaseInsensitive) == 0 && index < m_model.LedCount()) {
        m_lightButtons.resize(std::max(m_lightButtons.size(), static_cast<size_t>(index) + 1));
        m_lightButtons[static_cast<size_t>(index)] = button;
        ControlBinding::PaintLight(button, ControlBinding::LightColour(255, 255, 255, 255));
    }
}

void DevicePageView::Bind()
{
    m_keyButtons.clear();
    m_lightButtons.clear();
    if (m_model.PageLayoutPath().empty())
        return;
    if (QWidget* container = ButtonContainer())
        for (CDeviceKeyButtonUI* button : container->findChildren<CDeviceKeyButtonUI*>()) {
            const auto split = ControlName::Split(button->objectName());
            BindButton(button, split ? split->prefix : QString(), split ? split->index : -1);
        }

    m_profileBar = m_page ? m_page->findChild<CDeviceProfileUI*>() : nullptr;
    if (m_profileBar) {
        m_profileBar->SetKind(m_model.Kind());
        m_profileBar->SetFolders(m_model.GetDeviceDataFolder(), m_model.GetDefaultFile());
        m_profileBar->LoadProfileList();
        m_profileBar->SelectFeatureTab(1);
        m_model.SetProfileId(m_profileBar->GetCurrentUuid());
    } else {
        m_model.SelectListedProfile();
    }
}

void DevicePageView::SetLightControl(int flag) { m_model.SetLightControl(flag); }

void DevicePageView::SetWindowActive(int flag) { m_model.SetWindowActive(flag); }

void DevicePageView::SetTrayFlag(int flag) { m_model.SetTrayFlag(flag); }

void DevicePageView::ShowFunctionPage(int page) { m_model.ShowFunctionPage(page); }

std::vector<KeyEntry> DevicePageView::KeyList() const
{
    const auto* keyed = dynamic_cast<const CVarnokKeyedDevice*>(&m_model);
    return keyed ? keyed->Keys() : std::vector<KeyEntry>{};
}

void DevicePageView::RebuildKeyInfo()
{
    auto* list = m_page ? FindControlAs<QListWidget>(m_page, u"device_setkeyinfo_list") : nullptr;
    if (!list)
        return;
    const std::vector<KeyEntry> keys = KeyList();
    const DeviceKind kind = m_model.Kind();
    const LanguageTextTable& texts = SkinContext::Instance().Texts();
    const bool macros = std::any_of(keys.begin(), keys.end(), IsMacro);
    const QStringList macroNames = macros ? MacroNames(m_model.GetDeviceDataFolder()) : QStringList();
    std::vector<KeyInfoList::Row> rows;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int key = static_cast<int>(i);
        QWidget* button = i < m_keyButtons.size() ? m_keyButtons[i].data() : nullptr;
        const QString label = KeyFunctionNames::KeyLabelKey(kind, key);
        // Places of the key list without a key, or without a cap on this product.
        if (label.isEmpty() || (button && button->isHidden()))
            continue;
        QString name = KeyNames() ? KeyNames()(kind, key) : QString();
        if (name.isEmpty())
            name = label;
        const KeyEntry& entry = keys[i];
        QString function = Namer() ? Namer()(entry) : QString();
        if (function.isEmpty())
            function = KeyFunctionNames::FunctionText({entry[2], entry[3], entry[4]}, texts, macroNames);
        rows.push_back({name, function});
    }
    KeyInfoList::Fill(list, m_window ? static_cast<QObject*>(m_window) : m_page.data(), rows);
}

void DevicePageView::RefreshPage(CVarnokUSBDevice& /*device*/) { RebuildKeyInfo(); }

int DevicePageView::OwnerDpi() const
{
    const int dpi = m_window ? m_window->property("dpi").toInt() : 0;
    return dpi > 0 ? dpi : 96;
}

void DevicePageView::ShowMessage(const std::string& textKey, std::optional<int> number)
{
    const QString key = QString::fromStdString(textKey);
    if (!number) {
        Dialogs::ShowMessageBox(m_window, QString(), key, OwnerDpi(), true, Dialogs::kConfirmOnly);
        return;
    }
    // A format string with the number.
    QString text = SkinContext::Instance().Text(key);
    text.replace(QStringLiteral("%d"), QString::number(*number));
    Dialogs::ShowMessageBox(m_window, QString(), text, OwnerDpi(), false, Dialogs::kConfirmOnly);
}

void DevicePageView::PaintLedButtons(const std::vector<QPointer<QWidget>>& buttons)
{
    const LedColourList& leds = m_model.LedColours();
    for (size_t n = 0; n < buttons.size() && n < leds.Size(); ++n) {
        QWidget* button = buttons[n];
        if (!button || !button->isVisible())
            continue;
        const LedColour led = leds.Get(n);
        ControlBinding::PaintLight(button, ControlBinding::LightColour(led.r, led.g, led.b, led.level));
    }
}

void DevicePageView::PaintLights(CVarnokUSBDevice& /*device*/)
{
    // A page off screen is painted when it shows again, at the next timer.
    if (m_model.LightControl() == 0 || !m_page || !m_page->isVisible())
        return;
    if (m_lightFrame.isValid() && m_lightFrame.elapsed() < kLightFrameMs)
        return;
    m_lightFrame.start();
    PaintLightButtons();
}

void DevicePageView::PaintLightButtons() { PaintLedButtons(m_lightButtons); }

void DevicePageView::SelectFunctionTabs(int functionSwitch, int keyFunctionSwitch)
{
    SelectTab(m_page, "device_function_switch", functionSwitch);
    SelectTab(m_page, "device_key_function_switch", keyFunctionSwitch);
}

void DevicePageView::PowerRecord(const std::array<uint8_t, 6>& record, int /*batteryLevel*/)
{
    ControlBinding::ShowPower(m_power, record);
}

void DevicePageView::EnableKeyButton(int logicalKey, bool enabled)
{
    if (logicalKey >= 0 && static_cast<size_t>(logicalKey) < m_keyButtons.size())
        if (QWidget* button = m_keyButtons[static_cast<size_t>(logicalKey)])
            button->setEnabled(enabled);
}
