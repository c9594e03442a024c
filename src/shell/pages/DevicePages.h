#pragma once

#include <functional>
#include <map>
#include <memory>

class DeviceSession;
class DevicePageView;
class SelectorBar;
class QWidget;

// The views of the device pages by device index (option-table row), made as
// the device manager makes the pages, and what the main window tells all of
// them at once.
class DevicePages {
public:
    explicit DevicePages(QWidget* window) : m_window(window) {}
    ~DevicePages();

    // Builds the selector item, the power indicator and the view of a page
    // made by the device manager and binds them; the page's own widgets wait
    // until it is first on view. lightControl: the flag the view starts with.
    void Add(SelectorBar& bar, int deviceIndex, DeviceSession& page, int lightControl);
    DevicePageView* View(int deviceIndex) const;
    // Told when a page's widgets and editors have been built.
    void SetBuiltHandler(std::function<void(DevicePageView&)> handler) { m_builtHandler = std::move(handler); }
    const std::map<int, std::unique_ptr<DevicePageView>>& Views() const { return m_views; }

    // Mouse, pad and keyboard pages (headsets are not told).
    void SetLightControl(int flag);
    void SetWindowActive(int flag);
    // Mouse and keyboard pages.
    void SetTrayFlag(int flag);
    // A language change: the key info lists in the new language.
    void RebuildKeyInfo();
    // One product alone previews its own lighting: nothing holds it.
    void ReleasePreviewHolds();

private:
    QWidget* m_window;
    std::map<int, std::unique_ptr<DevicePageView>> m_views;
    std::function<void(DevicePageView&)> m_builtHandler;
};
