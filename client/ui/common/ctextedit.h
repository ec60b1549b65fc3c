#ifndef CTEXTEDIT_H
#define CTEXTEDIT_H

#include <QTextEdit>

class QLabel;

// A multi-line text field with a character limit and an optional counter
// (length/limit) in its bottom-right corner. Lengths are UTF-16 code units
// of the plain text.
class CTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit CTextEdit(QWidget *parent = nullptr);
    ~CTextEdit() override;

    // Shows "0/" and the limit until the next change, whatever the text.
    void setMaxLength(int maxLength);

    int maxLength = 500;
    // Set by the owning form before the field is first resized.
    bool showCount = false;
    QLabel *counter;

public slots:
    void onTextChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
