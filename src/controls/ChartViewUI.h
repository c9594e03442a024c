#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A chart of named values drawn inside the control, as a pie ("view" =
// "pie") or as a histogram of pillars standing on a shadow ("view" =
// "histpgram", also "histogram"). Attributes: "shadowimage",
// "shadowimageheight", "pillarimage", "pillarimagewidth", "showhtml",
// "showtext", "font".
class CChartViewUI : public QWidget {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "ChartView";

    enum View { kPie = 0, kHistogram = 1 };

    struct Item {
        QString name;
        double value = 0;
    };

    explicit CChartViewUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);

    void AddItem(const QString& name, double value);
    void ClearItems();
    const QList<Item>& Items() const { return m_items; }

    View CurrentView() const { return m_view; }
    // The colour of item i in the pie and of its pillar without an image.
    static QColor ItemColour(qsizetype index);

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPie(QPainter& painter);
    void PaintHistogram(QPainter& painter);

    QList<Item> m_items;
    View m_view = kPie;
    QString m_shadowImage;
    int m_shadowHeight = 0;
    QString m_pillarImage;
    int m_pillarWidth = 0;
    bool m_showHtml = false;
    bool m_showText = true;
    int m_font = -1;
};
