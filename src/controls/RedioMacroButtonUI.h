#pragma once

#include <QPushButton>

// A button of the macro editor with the extra image attribute "redioimage";
// otherwise a plain button.
class CRedioMacroButtonUI : public QPushButton {
    Q_OBJECT
public:
    static constexpr char kClassName[] = "RedioMacroButton";

    explicit CRedioMacroButtonUI(QWidget* parent = nullptr);

    void SetAttribute(const QString& name, const QString& value);
    QString RedioImage() const;

signals:
    void notify(const QString& type, qint64 wParam, qint64 lParam);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hot = false;
};
