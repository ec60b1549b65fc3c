#ifndef CBOOKVOLUMECONTROLLER_H
#define CBOOKVOLUMECONTROLLER_H

#include <QMap>
#include <QObject>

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

private:
    CBookVolumeController() = default;
};

#endif
