#pragma once

#include "controls/ListRowUI.h"

#include <QPointer>

// A list row holding edit fields, built from the layout
// "XML/CustomControlXML/ComboEditElementItem.xml" with the fields "text1",
// "text2" and "delay_edit". Return sends "itemactivate" then "return"; a press
// selects the row (with Ctrl it toggles); a release sends "itemclick"; a timer
// of the row sends "timer" (wParam its id); the right button sends "menu"
// when context menus are on. "normalimage", "hotimage" and "selectedimage"
// are ignored.
class CComboEditContainerElementUI : public CListRowUI {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "ComboEditContainerElement";
    static constexpr char kLayoutFile[] = "XML/CustomControlXML/ComboEditElementItem.xml";

    explicit CComboEditContainerElementUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    // Builds the row from its layout; false when that is missing (the row
    // keeps its children and still finds fields among them).
    bool Init();

    QWidget* Text1();
    QWidget* Text2();
    QWidget* DelayEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QWidget* Field(QPointer<QWidget>& cache, const char* name);

    QPointer<QWidget> m_text1;
    QPointer<QWidget> m_text2;
    QPointer<QWidget> m_delay;
};
