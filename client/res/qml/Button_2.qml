import QtQuick 2.12
import QtQuick.Controls 2.5

// A round swatch whose border shows the checked state.
Button {
    id: button
    property color bgColor
    property color bdColor
    property color bdColorC
    property int bdWidth: 2
    property size iconSize: Qt.size(24, 24)
    property url iconUrl
    signal btnClicked()

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    padding: 0
    background: Rectangle {
        color: button.bgColor
        radius: button.width / 2
        border.width: button.bdWidth
        border.color: button.checked ? button.bdColorC : button.bdColor
        Image {
            anchors.centerIn: parent
            width: button.iconSize.width
            height: button.iconSize.height
            sourceSize: button.iconSize
            source: button.iconUrl
            visible: button.iconUrl != ""
        }
    }
    contentItem: Item {}
    onClicked: btnClicked()

    // A touch screen press counts as a click at once.
    MultiPointTouchArea {
        anchors.fill: parent
        maximumTouchPoints: 1
        mouseEnabled: false
        onPressed: {
            button.checked = button.checkable ? true : button.checked
            button.btnClicked()
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        propagateComposedEvents: true
        onPressed: mouse.accepted = false
        onReleased: mouse.accepted = false
        onClicked: mouse.accepted = false
        onDoubleClicked: mouse.accepted = false
        onPressAndHold: mouse.accepted = false
    }
}
