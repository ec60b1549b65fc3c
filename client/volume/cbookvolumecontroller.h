#ifndef CBOOKVOLUMECONTROLLER_H
#define CBOOKVOLUMECONTROLLER_H

#include <QMap>
#include <QObject>

struct T_Book;
struct T_Volume;

// The controller behind the volume and chapter directory of the writing
// window. The book job manager reads the directory's chapter order through
// it when it stores a chapter move.
class CBookVolumeController : public QObject
{
    Q_OBJECT
public:
    static CBookVolumeController *instance();

    // Local chapter id to order number of the volume's chapters as the
    // directory's model holds them after a drag; empty while the directory
    // does not hold the volume.
    QMap<int, int> volumeChapterMap(int localVolumeId) const;
    // A new volume after the book's last one, named after the highest live
    // one, through the job manager's volume creation; null, with a toast,
    // when it could not be made.
    T_Volume *createVolume(T_Book *book, bool fromReplay);
    // The directory shows the book's volumes and chapters again when it
    // shows that book.
    void refreshBook(T_Book *book);

private:
    CBookVolumeController() = default;
};

#endif
