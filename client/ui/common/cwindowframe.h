#ifndef CWINDOWFRAME_H
#define CWINDOWFRAME_H

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// The frame of a translucent frameless window. Where the desktop composes
// windows (CCompositing) the window's outer layout keeps a transparent
// margin round the background, and the background casts a shadow into it.
// Where it does not, the shadow goes and the margin shrinks to a one-pixel
// border in the theme's colour, so that no transparent pixel is left to show
// black; the style sheets square the background's corners (CQssManager).
// Follows the desktop while the window lives. Belongs to the window.
class CWindowFrame : public QObject
{
    Q_OBJECT
public:
    using ShadowStep = std::function<void()>;

    // The margin is the one the outer layout has when the frame is attached.
    // The theme's drop shadow (CQssManager::setShadow) with that blur:
    static CWindowFrame *attach(QWidget *background, double blur);
    // A shadow of the window's own: addShadow puts it on, removeShadow takes it off.
    static CWindowFrame *attach(QWidget *background, const ShadowStep &addShadow, const ShadowStep &removeShadow);

    // The margin the window's outer layout has now.
    int margin() const;

    // For the main windows, which keep their shadow in a border picture of
    // their background: the width and the sheet of the opaque border that
    // replaces it where the desktop does not compose windows.
    static int borderWidth();
    static QString borderSheet(const QString &objectName, const QString &background);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CWindowFrame(QWidget *background, const ShadowStep &addShadow, const ShadowStep &removeShadow);

    void apply(bool composited);

    QPointer<QWidget> m_background;
    int m_margin = 0;
    ShadowStep m_addShadow;
    ShadowStep m_removeShadow;
    bool m_hasShadow = false;
    bool m_bordered = false;
};

#endif
