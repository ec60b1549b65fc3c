#ifndef MODALANSWER_H
#define MODALANSWER_H

// Answers the modal windows a call under test runs with exec(): the answer
// runs once the window is up, from a poll that ends itself when it answered.

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename T>
QTimer *answerModal(const std::function<void(T *)> &answer)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll->deleteLater();
        answer(window);
    });
    poll->start(20);
    return poll;
}

// Clicks the window's button with that text, or closes it for "close".
inline void clickAnswer(QWidget *window, const QString &answer)
{
    if (answer == QLatin1String("close")) {
        window->close();
        return;
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text() == answer)
            button->click();
    }
}

#endif
