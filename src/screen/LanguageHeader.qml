// SPDX-License-Identifier: MIT
import QtQuick
import Tallywick

// The language header: one cell for the edited mark and "+ lang", then one
// cell per language file with its display name and how much of the
// reference's texts it holds; a click on a language's cell opens its menu
// (make it the reference). The first cell is as wide as the key column,
// each language's `cellWidth`, so that every language's texts stand under
// its name. The language cells scroll sideways with the value columns; the
// first cell stays.
Rectangle {
    id: header

    required property Look look
    /// A set is open; a rejected set keeps its names but has no languages.
    required property bool hasSet
    required property int languageCount
    /// The display name of each language file.
    required property var languageNames
    /// The set differs from what was last saved or opened: "(*)".
    required property bool edited
    /// Per language: the share of the reference's texts it holds, in per
    /// cent, and how many of its texts part from the reference's placeholders.
    required property var shares
    required property var placeholderDifferences
    /// Per file, the groups only it holds (a set opened anyway); its cell's
    /// tooltip lists them.
    required property var groupsOnlyInFiles
    /// Width of the first cell: the key column's.
    required property real keyWidth
    /// Width of each language's cell: its value column's.
    required property real cellWidth
    /// Width the language cells are shown in, as the value columns are.
    property real cellsShown: width - keyWidth
    /// How far the language cells are scrolled sideways, and whether they can be.
    property real columnOffset: 0
    property bool sideways: false

    /// "+ lang" was pressed.
    signal addLanguageClicked()
    /// "Make reference" was chosen in the menu of language `index`.
    signal makeReferenceClicked(int index)

    /// Opens the menu of language `index` below its cell.
    function openLanguageMenu(index, cell) {
        if (!languageMenu.item)
            languageMenu.setSource(Qt.resolvedUrl("LanguageMenu.qml"))
        languageMenu.item.openFor(index, cell)
    }

    // Built from its file at the first click on a cell.
    Loader { id: languageMenu }
    Connections {
        target: languageMenu.item
        function onMakeReference(index) { header.makeReferenceClicked(index) }
    }

    height: 50
    color: look.headerFill

    // Cell 0: the edited mark and "+ lang"; at the readable minimum width
    // both always fit.
    Item {
        objectName: "headerCell0"
        width: header.keyWidth
        height: parent.height
        visible: header.hasSet

        Row {
            anchors.centerIn: parent
            spacing: 8

            Text {
                objectName: "editedMark"
                anchors.verticalCenter: parent.verticalCenter
                visible: header.edited
                text: "(*)"
                color: "white"
                font.pixelSize: 14
            }
            ActionButton {
                objectName: "addLanguageButton"
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                look: header.look
                text: "+ lang"
                labelColor: header.look.accent
                onClicked: header.addLanguageClicked()
            }
        }
    }

    Item {
        objectName: "languageCells"
        x: header.keyWidth
        width: header.cellsShown
        height: parent.height
        clip: header.sideways

        Row {
            objectName: "headerCells"
            x: -header.columnOffset
            height: parent.height

            Repeater {
                // No cells while no set is open (a rejected set has no languages).
                model: header.hasSet ? header.languageCount : 0

                delegate: Item {
                    id: cell

                    required property int index

                    objectName: "headerCell" + (index + 1)
                    width: header.cellWidth
                    height: header.height

                    readonly property var ownGroups: header.groupsOnlyInFiles[cell.index] ?? []

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton | Qt.RightButton
                        cursorShape: Qt.PointingHandCursor
                        onClicked: header.openLanguageMenu(cell.index, cell)
                    }

                    Rectangle {
                        x: 10
                        width: 5
                        height: parent.height
                        color: header.look.separatorColor
                    }
                    /// What the cell's tooltip says while the pointer is on it.
                    readonly property string hoverText: !cellHover.hovered ? ""
                        : "Only in this file, kept as " + (cell.ownGroups.length === 1 ? "it is: " : "they are: ")
                          + cell.ownGroups.join(", ")
                    HoverHandler {
                        id: cellHover
                        enabled: cell.ownGroups.length > 0
                    }
                    Loader {
                        anchors.fill: parent
                        active: cell.hoverText !== ""
                        sourceComponent: CellToolTip {
                            text: cell.hoverText
                            pointer: cellHover.point.position
                        }
                    }
                    Column {
                        anchors { left: parent.left; leftMargin: 15; right: parent.right; verticalCenter: parent.verticalCenter }

                        Text {
                            objectName: "languageName"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: header.languageNames[cell.index] ?? ""
                            color: "white"
                            font.bold: true
                            font.pixelSize: 14
                        }
                        Text {
                            objectName: "completeness"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            readonly property var share: header.shares[cell.index]
                            readonly property int placeholders: header.placeholderDifferences[cell.index] ?? 0
                            text: share === undefined ? ""
                                  : share + " %" + (placeholders > 0 ? "  ·  " + placeholders + (placeholders === 1 ? " placeholder" : " placeholders") : "")
                            elide: Text.ElideRight
                            color: "white"
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }
    }
}
