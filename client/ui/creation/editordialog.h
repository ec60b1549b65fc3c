#ifndef EDITORDIALOG_H
#define EDITORDIALOG_H

#include <QDialog>

class CBaseTitleBar;
class QBoxLayout;
class QPushButton;

// The frame the editor's small modal dialogs share: a translucent frameless
// window whose outer margin holds the shadow, the themed background, the
// title bar and a content widget, with "btnConfirm" and "btnCancel" at the
// foot unless the dialog has none. The title bar's close and "btnCancel"
// reject the dialog.
class EditorDialog : public QDialog
{
    Q_OBJECT
public:
    ~EditorDialog() override;

protected:
    enum class Buttons { ConfirmCancel, None };

    // Builds the frame: the window named name at that fixed size, its
    // background named name + "_Bg" until finishFrame themes it.
    EditorDialog(const char *name, const QSize &size, QWidget *parent, Buttons buttons = Buttons::ConfirmCancel);

    QWidget *content() const { return m_content; }
    CBaseTitleBar *titleBar() const { return m_titleBar; }
    QPushButton *confirmButton() const { return m_confirm; }
    // The buttons' row, a spacer before them, added to the layout given.
    void addButtons(QBoxLayout *layout, const char *rowName);
    // Titles the dialog, themes its background and scales it for the
    // screen; called once the form is complete.
    void finishFrame(const QString &title);

    static QPushButton *pointingButton(QPushButton *button);

private:
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
