#pragma once

#include <QColor>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

// A row of a list that holds controls (an item widget of a QListWidget, or a
// plain child of any container). It is hot while the pointer is over it and
// draws a one-pixel frame then (unless selected) in the hot border colour
// ("itemhotbordercolor" of the row or of its list). A double click or Return
// activates it ("itemactivate"); the right button sends "menu" with the
// pointer's position when context menus are on ("menu" = "true" on the row
// or its list).
class CListRowUI : public QWidget {
    Q_OBJECT
public:
    explicit CListRowUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    bool Hot() const { return m_hot; }
    bool IsSelected() const;
    void SetSelected(bool selected);
    // The list the row is an item widget of, and its item there.
    QListWidget* OwnerList() const;
    QListWidgetItem* OwnerItem() const;

    // Replaces the row's content by the layout file, built with the skin's
    // controls; false (content kept) when it cannot be built.
    bool BuildContent(const QString& layoutFile);

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void Activate();
    bool ContextMenusOn() const;
    QColor HotBorderColour() const;

private:
    bool m_hot = false;
    bool m_selected = false; // when the row is in no list
};
