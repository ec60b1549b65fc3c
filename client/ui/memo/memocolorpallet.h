#ifndef MEMOCOLORPALLET_H
#define MEMOCOLORPALLET_H

#include <QWidget>

class QButtonGroup;

// The popup with the six memo colours; it stays open after a choice and
// closes at the next click outside it.
class MemoColorPallet : public QWidget
{
    Q_OBJECT
public:
    explicit MemoColorPallet(QWidget *parent = nullptr);

    // Checks the button of a palette colour; other texts change nothing.
    void setSelectedColor(const QString &color);

signals:
    void sig_color(const QString &color);
    void sig_closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QButtonGroup *m_group = nullptr;
};

#endif
