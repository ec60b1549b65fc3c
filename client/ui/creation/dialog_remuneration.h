#ifndef DIALOG_REMUNERATION_H
#define DIALOG_REMUNERATION_H

#include "ui/creation/editordialog.h"

class QLabel;
class QLineEdit;

// Asks for the open book's pay rate in yuan per thousand characters. It only
// edits and checks the number; the caller stores an accepted rate.
class Dialog_Remuneration : public EditorDialog
{
    Q_OBJECT
public:
    explicit Dialog_Remuneration(QWidget *parent = nullptr);
    ~Dialog_Remuneration() override;

    // Two decimals where they fit the field, fewer where not: the field's
    // length limit never cuts a rate that is set.
    void setRemuneration(double rate);
    // The typed text as a number; 0 when it is none.
    double remuneration() const;

private:
    void buildForm();
    void onConfirm();

    QLabel *m_error = nullptr;
    QLineEdit *m_rate = nullptr;
};

#endif
