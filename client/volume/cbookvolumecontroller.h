#ifndef CBOOKVOLUMECONTROLLER_H
#define CBOOKVOLUMECONTROLLER_H

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class CBookChapterModel;
class QAction;
class QMenu;
class CBookChapterSortModel;
class CBookVolumeModel;
class CBookVolumeSortModel;
class CJobManager;
class CUiManager;
class QQuickWidget;
struct T_Book;
struct T_Chapter;
struct T_Volume;

// The one object behind the directory page of the writing window: it builds
// the page, loads a book into the directory models and carries out every
// directory action through the job facade. The book and the open chapter are
// pointers into the store, let go of when the store frees its books.
class CBookVolumeController : public QObject
{
    Q_OBJECT
public:
    static CBookVolumeController *instance();

    QWidget *widget();
    void loadBook(T_Book *book, T_Chapter *chapter);
    // The directory shows the book's volumes and chapters again when it
    // shows that book.
    void refreshBook(T_Book *book);
    void setCurrentChapter(T_Chapter *chapter);
    // A new volume after the book's last one, named after the highest live
    // one, through the job manager's volume creation; null, with a toast,
    // when it could not be made.
    T_Volume *createVolume(T_Book *book, bool fromReplay);
    // localVolumeId -1: the selected volume.
    // The new chapter, null when none was made.
    T_Chapter *createChapter(T_Book *book, int localVolumeId, bool show);
    void restoreChapter(T_Book *book, T_Chapter *chapter);
    // A chapter about to be freed leaves the directory.
    void dropChapter(const T_Chapter &chapter);
    // Local chapter id to order number of the volume's chapters as the
    // directory's model holds them after a drag; empty while the directory
    // does not hold the volume.
    QMap<int, int> volumeChapterMap(int localVolumeId) const;

    // The menus' deletions: each asks the author first.
    void deleteChapter(int localVolumeId, int localChapterId);
    void deleteVolume(int localVolumeId);
    // The deletions once the author has agreed.
    void recycleChapter(int localVolumeId, int localChapterId);
    void recycleVolume(int localVolumeId);

    T_Book *book() const { return m_book; }
    T_Chapter *currentChapter() const { return m_currentChapter; }
    CBookVolumeModel *volumeModel() const;
    CBookVolumeSortModel *volumeSortModel() const;

    Q_INVOKABLE CBookChapterModel *getChapterModel(int index);
    Q_INVOKABLE CBookChapterSortModel *getChapterSortModel(int index);
    Q_INVOKABLE void createNewVolume();
    Q_INVOKABLE void createNewChapter();
    Q_INVOKABLE void openRecycleBin();
    Q_INVOKABLE void sortChapters();
    Q_INVOKABLE void expand(int localId, bool expand);
    Q_INVOKABLE void expandAll(bool expand);
    Q_INVOKABLE void moveVolume(int from, int to, int count);
    Q_INVOKABLE void moveVolumePos(int index, bool bottom = true);
    Q_INVOKABLE void moveChapter(int from, int localFromVolumeId, int to, int localToVolumeId, bool bottom = true);
    Q_INVOKABLE void moveChapterPos(int index, int fromVolumeId, int toVolumeId, bool bottom = true);
    Q_INVOKABLE void clearVolumeLines();
    Q_INVOKABLE void clearChapterLines();
    Q_INVOKABLE void selectedVolume(int index);
    Q_INVOKABLE void selectedChapter(int localVolumeId, int index, int localChapterId);
    Q_INVOKABLE void editVolume(int index, bool edit);
    Q_INVOKABLE void editChapter(int localVolumeId, int index, bool edit);
    Q_INVOKABLE void changeVolumeName(int index, const QString &name);
    Q_INVOKABLE void changeChapterName(int localVolumeId, int localChapterId, int index, const QString &name);
    // What the author has typed into a name being edited (chapter 0 for a
    // volume's), so that a refresh of the models (a replay, a restore) does
    // not drop it: the name is taken when its row is still there.
    Q_INVOKABLE void keepTypedName(int localVolumeId, int localChapterId, const QString &text);
    Q_INVOKABLE double scale();
    Q_INVOKABLE void clearFocus();
    Q_INVOKABLE int getTheme();
    Q_INVOKABLE int getSort();
    // The context menu of a volume (type 0) or a chapter row, run modally at
    // the global position; rows are the page's proxy rows.
    Q_INVOKABLE void showMenu(int type, QPoint pos, int localVolumeId, int localChapterId, int volumeIndex,
                              int chapterIndex);
    QMenu *chapterMenu() const { return m_chapterMenu; }
    QMenu *volumeMenu() const { return m_volumeMenu; }
    // Sets the context the menu entries act on and their enabling.
    void setMenuContext(int localVolumeId, int localChapterId, int volumeIndex, int chapterIndex);

    // Chapter import and export (cbookvolumecontroller_files.cpp). The file
    // dialogs go through these choosers; an empty one opens the real dialog,
    // and an empty answer is a cancelled choice.
    struct FileChoosers
    {
        std::function<QString(const QString &proposedName)> saveFile;
        std::function<QString()> folder;
        std::function<QString()> openFile;
    };
    void setFileChoosers(const FileChoosers &choosers) { m_fileChoosers = choosers; }
    void exportChapter(T_Chapter *chapter);
    bool writeChapterFile(T_Chapter *chapter, const QString &path);
    void exportVolume(bool merge);
    // The file's text goes into a new chapter of the selected volume and is
    // returned in text; the argument's value on entry is not read.
    bool importChapter(QString &text);
    // A name that may come from the service as a file name of the folder:
    // no separators, "..", control or forbidden characters; fallback when
    // nothing is left.
    static QString safeFileName(const QString &name, const QString &fallback);

signals:
    void sigTheme();
    void sigSort(int type);
    void sigVolumeAdd(int sort);
    void sigRecycle();

private:
    CBookVolumeController();
    void releasePage();

    bool hasModels() const;
    void initMenu();
    void openMenuChapterTab();
    void exportMenuChapter();
    void openMenuTimeMachine();
    bool writeMergedVolume(const T_Volume &volume, const QString &folder);
    int writeChapterFiles(const T_Volume &volume, const QString &folder);
    T_Chapter *chapterForImport();
    void saveImportLater(const T_Chapter &chapter);
    // The facade at first use: constructing it starts the reply router.
    static CJobManager *jobs();
    bool isShown(const T_Book *book) const;
    void applySort(int orderType);
    void openChapter(T_Chapter *chapter);
    void showChapter(T_Chapter *chapter);
    void onChapterConflict(T_Chapter *chapter);
    void onBooksAboutToBeFreed();
    void editVolumeLater(int localVolumeId);
    void editChapterLater(int localVolumeId, int localChapterId);
    void reopenAfterRecycle(const T_Chapter &deleted);
    struct TypedName
    {
        int localVolumeId = 0;
        int localChapterId = 0;
        QString text;
    };
    void resetModels(T_Book *book);
    void takeTypedName(const TypedName &typed);
    void renameChapter(CBookChapterModel *chapters, int row, int localChapterId, const QString &name);
    int volumeModelRow(int index) const;
    int chapterModelRow(int localVolumeId, int index) const;
    void moveWithinVolume(int from, int to, int localVolumeId, bool bottom);
    void moveBetweenVolumes(int from, int localFromVolumeId, int to, int localToVolumeId, bool bottom);
    void queueChapterMove(int localFromVolumeId, int localToVolumeId, int localFromChapterId, int localToChapterId,
                          bool bottom);

    CUiManager *m_ui = nullptr;
    TypedName m_typedName;
    T_Book *m_book = nullptr;
    T_Chapter *m_currentChapter = nullptr;
    QPointer<QQuickWidget> m_page;
    QPointer<CBookVolumeModel> m_volumeModel;
    QPointer<CBookVolumeSortModel> m_volumeSortModel;
    QMenu *m_chapterMenu = nullptr;
    QMenu *m_volumeMenu = nullptr;
    QAction *m_upChapter = nullptr;
    QAction *m_downChapter = nullptr;
    QAction *m_upVolume = nullptr;
    QAction *m_downVolume = nullptr;
    int m_menuVolumeId = -1;
    int m_menuChapterId = -1;
    int m_menuVolumeRow = -1;
    int m_menuChapterRow = -1;
    FileChoosers m_fileChoosers;
};

#endif
