#ifndef TEXTREADERWIDGET_H
#define TEXTREADERWIDGET_H

#include <QTextToSpeech>
#include <QWidget>

class CTextReader;
class QLabel;
class QPushButton;
class QSlider;

// The read-aloud panel in the corner of the editor: play and pause, whole
// chapter or selection, three speeds and the volume. Minimising hands over
// to the round button (sigHide); closing stops reading and forgets the
// texts. Without a speech engine it says so in place of its controls.
class TextReaderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TextReaderWidget(QWidget *parent = nullptr);
    ~TextReaderWidget() override;

    // The whole text to read; reading in progress goes on with its own.
    void setText(const QString &text);
    void setSelectText(const QString &text);
    // Stops reading and forgets the texts; the panel stays shown or hidden.
    void stopReading();

    CTextReader *reader() const { return m_reader; }
    // The text of the last reading started from the play button.
    const QString &spoken() const { return m_spoken; }
    int speed() const { return m_speed; }

signals:
    void sigHide();

private:
    void buildForm();
    QPushButton *addButton(QWidget *parent, const char *name, int size);
    void connectControls();
    void onReaderState(QTextToSpeech::State state);
    void play();
    void switchSelection();
    void nextSpeed();
    void showSpeedIcon();
    void closePanel();
    void showNoEngine();

    CTextReader *m_reader = nullptr;
    QString m_text;
    QString m_selection;
    QString m_spoken;
    int m_speed = 0;
    QWidget *m_background = nullptr;
    QWidget *m_controls = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_speedButton = nullptr;
    QSlider *m_volume = nullptr;
    QLabel *m_noEngine = nullptr;
    QPushButton *m_min = nullptr;
    QPushButton *m_close = nullptr;
};

#endif
