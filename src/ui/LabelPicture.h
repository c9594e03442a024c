#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;

// A label that scales its picture to its own size keeps that picture decoded
// at the size it is drawn at (in device pixels), not at the file's size: the
// label a layout gives a product picture otherwise holds the
// full-size picture (also kept in Qt's pixmap cache) and a scaled copy of it.
// The picture is decoded when the label is first shown, and again when the
// size it is drawn at changes (another screen); the pixels are those the
// label draws itself (a smooth scale of the whole picture).
class LabelPicture : public QObject {
    Q_OBJECT
public:
    // Takes over label's picture, read from file, when the label scales its
    // contents and its size does not follow its picture's (a fixed size, or
    // placed in a parent without a layout); otherwise gives false.
    static bool Attach(QLabel* label, const QString& file);

    // The picture of file at size (device pixels), scaled as a label scales
    // its contents; null when the file cannot be read.
    static QPixmap Decode(const QString& file, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LabelPicture(QLabel* label, QString file);
    QSize DrawnSize() const;
    void Fit();

    QLabel* m_label;
    QString m_file;
};
