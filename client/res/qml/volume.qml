import QtQuick 2.15

// The directory page; its lists bind to volumeModel and call volumeCtr.
Item {
    id: root
}
