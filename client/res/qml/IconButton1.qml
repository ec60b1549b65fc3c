import QtQuick 2.12
import QtQuick.Controls 2.12

// A flat button drawn only by its icons, one per state.
Button {
    id: button
    property url iconDefault
    property url iconHover
    property url iconPressed: iconHover
    property url iconChecked
    property url iconCheckedHover: iconChecked
    property url iconCheckedPressed: iconCheckedHover

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    padding: 0
    hoverEnabled: true
    background: Item {}
    contentItem: Image {
        id: image
        sourceSize.width: button.width
        sourceSize.height: button.height
        source: {
            if (button.checked)
                return button.pressed ? button.iconCheckedPressed : button.hovered ? button.iconCheckedHover : button.iconChecked
            return button.pressed ? button.iconPressed : button.hovered ? button.iconHover : button.iconDefault
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
