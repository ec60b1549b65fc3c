#ifndef CCOLORDIALOG_H
#define CCOLORDIALOG_H

#include <QColor>
#include <QDialog>

class CBaseTitleBar;
class CJobManager;
class CPublicManager;
class HColorArea;
class PreviewColorArea;
class QPushButton;
class SVColorArea;

// Picks the editor's text colour. Every pick goes into the author's
// creation settings at once and is announced with changeColor; "确认" saves
// the settings, "恢复默认" clears the custom colour, and the title bar's
// close puts back the colour the dialog was opened with, saving nothing.
class CColorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CColorDialog(QWidget *parent = nullptr);
    ~CColorDialog() override;

    // Shows the colour; changes no setting and announces nothing.
    void setColor(const QColor &color);

signals:
    void changeColor();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void onPicked(int hue, int saturation, int value);
    void onConfirm();
    void onRestoreDefault();
    void onClose();
    void setFontColor(const QString &name);

    CPublicManager *m_store = nullptr;
    CJobManager *m_jobs = nullptr;
    QColor m_initialColor;
    bool m_hadCustomColor = false;
    bool m_showingGiven = false;

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    SVColorArea *m_square = nullptr;
    HColorArea *m_strip = nullptr;
    PreviewColorArea *m_swatch = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_restore = nullptr;
};

#endif
