#ifndef CICONBUTTON_H
#define CICONBUTTON_H

#include <QPushButton>

class QLabel;

// A push button with an inner icon button, themed by its object name, and a
// red count badge in the upper right.
class CIconButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CIconButton(QWidget *parent = nullptr);
    ~CIconButton() override;

    void setIconObjectName(const QString &name);
    // The count is shown clamped to 0..99; text and width follow it also
    // while the badge is hidden.
    void setBadge(bool visible, int count);
    void setIconOffset(int x) { m_iconOffset = x; }

    QPushButton *iconButton() const { return m_icon; }
    QLabel *badge() const { return m_badge; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_icon = nullptr;
    QLabel *m_badge = nullptr;
    int m_iconOffset = 32;
    double m_scale = 1.0;
};

#endif
