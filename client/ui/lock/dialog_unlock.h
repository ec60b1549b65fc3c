#ifndef DIALOG_UNLOCK_H
#define DIALOG_UNLOCK_H

#include <QDialog>

class CPublicManager;
class QLabel;
class QLineEdit;
class QPushButton;

// The password prompt of the password lock. A run ends accepted only with
// the right password; unlockResult tells a rejected run's reason.
class Dialog_Unlock : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kUnlocked = 0;
    static constexpr int kClosed = 1;
    static constexpr int kForgotten = 2;

    explicit Dialog_Unlock(QWidget *parent = nullptr);
    ~Dialog_Unlock() override;

    // Clears the field and the error for a new attempt.
    void resetInput();
    int unlockResult() const { return m_unlockResult; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void onConfirm();
    void onForgotPassword();
    void onTextEdited(const QString &text);

    CPublicManager *m_store = nullptr;
    int m_unlockResult = kClosed;
    QWidget *m_background = nullptr;
    QPushButton *m_close = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_forgot = nullptr;
    QPushButton *m_confirm = nullptr;
};

#endif
