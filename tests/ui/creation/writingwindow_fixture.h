#ifndef WRITINGWINDOW_FIXTURE_H
#define WRITINGWINDOW_FIXTURE_H

#include <QScreen>
#include <QSettings>
#include <QSignalSpy>

#include "../../manager/bookjobfixture.h"
#include "../../manager/uimanagerfixture.h"
#include "common/cappsettings.h"
#include "manager/cjobmanager.h"
#include "platform/cpowerplatform.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_left.h"
#include "ui/creation/widget_creation_top.h"
#include "ui/common/ctabbutton.h"

// The writing window opened by the real window manager over a real
// database: one book of one volume with a few chapters.
class WritingWindowFixture
{
public:
    bool start() { return shell.start(); }

    // The settings file without the writing window's keys, the author in
    // mode 1 without lock, and a book of `chapters` chapters.
    bool reset(int chapters)
    {
        if (!shell.reset() || !bookjob::resetBooks())
            return false;
        QSettings settings(CAppSettings().fileName(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("system"));
        for (const char *key : {"x1", "y1", "width1", "height1", "chapterWidth"})
            settings.remove(QLatin1String(key));
        settings.endGroup();
        settings.sync();
        store()->authorInfo.windowSize = 1;
        store()->userConf.lock.lockType = 0;
        localBookId = bookjob::insertBook(0);
        const int volume = bookjob::insertVolume(localBookId, 0, 1);
        for (int i = 1; i <= chapters; ++i) {
            if (bookjob::insertChapter(localBookId, volume, 0, i) <= 0)
                return false;
        }
        book = bookjob::loadBook(localBookId);
        return book && CJobManager::instance()->chapterList(book);
    }

    // Leaves the window as the author would find it on the next test.
    void finish()
    {
        if (Widget_Creation *window = creation()) {
            window->setWindowState(Qt::WindowNoState);
            store()->userConf.lock.lockType = 0;
        }
        shell.ui->showLoginWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Widget_Creation *open(T_Book *which)
    {
        shell.shelf();
        shell.ui->openCreation(which);
        Widget_Creation *window = creation();
        if (window && !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    static Widget_Creation *creation() { return UiManagerFixture::window<Widget_Creation>(); }
    static CPublicManager *store() { return CPublicManager::instance(); }
    T_Chapter *chapter(int localId) const { return store()->getChapter(localBookId, localId); }

    UiManagerFixture shell;
    int localBookId = 0;
    T_Book *book = nullptr;
};

// Records the power requests instead of asking the desktop.
class RecordingPower : public CPowerPlatform
{
public:
    RecordingPower() { setInstance(this); }
    ~RecordingPower() override { setInstance(nullptr); }
    void request(Action action, Answer answer) override
    {
        actions.append(action);
        answer(refusal);
    }
    QList<int> actions;
    QString refusal;
};

#endif
