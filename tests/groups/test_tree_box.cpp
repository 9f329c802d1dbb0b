// Test runs: sqlite (what it checks does not depend on the backend).
// The tree box addressed by pre-order node index: shape, node data, the
// selection and its cause, the refusable expansion and the menu request.
#include "platform/ui/tree_box.h"

#include <QSignalSpy>
#include <QtTest>

using mx::platform::TreeBox;
using Cause = TreeBox::SelectionCause;

namespace {

// root
//   A
//     A1
//     A2
//   B
//     B1
void buildSample(TreeBox& t)
{
    // Each call checks the index it gets back, and the values are 10 plus the index so that a
    // moved node can be recognised. A failed QCOMPARE leaves only this helper; the calling test
    // goes on with an incomplete tree.
    QCOMPARE(t.AddNode(-1, QStringLiteral("root"), 0, 0, 10), 0);
    QCOMPARE(t.AddNode(0, QStringLiteral("A"), 1, 2, 11), 1);
    QCOMPARE(t.AddNode(1, QStringLiteral("A1"), 1, 2, 12), 2);
    QCOMPARE(t.AddNode(1, QStringLiteral("A2"), 1, 2, 13), 3);
    QCOMPARE(t.AddNode(0, QStringLiteral("B"), 1, 2, 14), 4);
    // B1 gets image 3 for both states. The expansion test takes a selected image of 3 as the sign
    // of a closed node.
    QCOMPARE(t.AddNode(4, QStringLiteral("B1"), 3, 3, 15), 5);
}

QStringList texts(const TreeBox& t)
{
    QStringList out;
    for (int i = 0; i < t.Count(); ++i)
        out << t.Text(i);
    return out;
}

QList<int> parents(const TreeBox& t)
{
    QList<int> out;
    for (int i = 0; i < t.Count(); ++i)
        out << t.Parent(i);
    return out;
}

QPoint expanderOf(const TreeBox& t, int index)
{
    // A point half an indentation to the left of the node's rectangle, at mid height, in viewport
    // coordinates. The node must be laid out, so its ancestors have to be expanded first.
    const QRect r = t.NodeRect(index);
    return QPoint(r.left() - t.indentation() / 2, r.center().y());
}

}  // namespace

// Tests that send mouse or key events show the box first and wait until the window is exposed.
// They also give it a size of 300 by 300 and expand the nodes they aim at, since a node's
// rectangle is of use only when the node is on view.
class TreeBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preOrderShape()
    {
        TreeBox t;
        buildSample(t);
        QCOMPARE(t.Count(), 6);
        QCOMPARE(texts(t), (QStringList{"root", "A", "A1", "A2", "B", "B1"}));
        QCOMPARE(parents(t), (QList<int>{-1, 0, 1, 1, 0, 4}));
        QCOMPARE(t.Level(0), 0);
        QCOMPARE(t.Level(2), 2);
        // Index 9 is past the end. The root has level 0, so -1 cannot be mistaken for a real
        // level.
        QCOMPARE(t.Level(9), -1);
        QVERIFY(t.HasChildren(1));
        QVERIFY(!t.HasChildren(2));
        // The end is the last index inside the subtree, not one past it: A at 1 ends with A2 at 3,
        // and a leaf ends at itself.
        QCOMPARE(t.SubtreeEnd(1), 3);
        QCOMPARE(t.SubtreeEnd(0), 5);
        QCOMPARE(t.SubtreeEnd(5), 5);
        QCOMPARE(t.Value(3), qint64(13));
        QCOMPARE(t.Image(5), 3);
        QCOMPARE(t.SelectedImage(1), 2);
    }

    void addingInTheMiddleShiftsTheIndices()
    {
        TreeBox t;
        buildSample(t);
        // A new last child of A goes after A2, before B.
        QCOMPARE(t.AddNode(1, QStringLiteral("A3"), 1, 2, 16), 4);
        QCOMPARE(texts(t), (QStringList{"root", "A", "A1", "A2", "A3", "B", "B1"}));
        // B moved from 4 to 5, so the parent that B1 reports is 5 too. Indices kept by a caller
        // from before an insertion are out of date.
        QCOMPARE(parents(t), (QList<int>{-1, 0, 1, 1, 1, 0, 5}));
        // The value 14 moved along with B, so a value identifies a node across insertions where an
        // index does not.
        QCOMPARE(t.Value(5), qint64(14));
        // A child of a leaf in the middle.
        QCOMPARE(t.AddNode(2, QStringLiteral("A1x"), 1, 2, 17), 3);
        // A1 was a leaf; its first child comes directly behind it, at 3, and moves A2 and
        // everything after it up by one.
        QCOMPARE(texts(t), (QStringList{"root", "A", "A1", "A1x", "A2", "A3", "B", "B1"}));
        // A parent that does not exist gives -1 as the result. As a parent, -1 is a valid argument
        // and adds the root.
        QCOMPARE(t.AddNode(42, QStringLiteral("nowhere"), 1, 2, 0), -1);
    }

    void deletingRemovesTheSubtree()
    {
        TreeBox t;
        buildSample(t);
        // A goes with A1 and A2, three nodes, so B moves from 4 to 1 and B1 from 5 to 2.
        t.DeleteNode(1);
        QCOMPARE(texts(t), (QStringList{"root", "B", "B1"}));
        QCOMPARE(parents(t), (QList<int>{-1, 0, 1}));
        t.DeleteNode(7);  // out of range: nothing
        QCOMPARE(t.Count(), 3);
        t.ClearNodes();
        QCOMPARE(t.Count(), 0);
        QCOMPARE(t.Selected(), -1);
    }

    void deletingTheSelectionSelectsNothing_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<int>("reports");
        QTest::newRow("the selected node") << 5 << 5 << -1 << 1;
        QTest::newRow("its ancestor") << 3 << 1 << -1 << 1;
        // B1 stays selected, but its index falls from 5 to 2 because three nodes in front of it
        // go. The index changes without a report, so a listener that stores it must read it again
        // after a deletion.
        QTest::newRow("a node elsewhere") << 5 << 1 << 2 << 0;
    }

    void deletingTheSelectionSelectsNothing()
    {
        QFETCH(int, selected);
        QFETCH(int, deleted);
        QFETCH(int, selectedAfter);
        QFETCH(int, reports);
        TreeBox t;
        buildSample(t);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.SetSelected(selected);
        // Created after the selection is set, so that it records only what the deletion causes.
        QSignalSpy spy(&t, &TreeBox::selectionChangedBy);
        // Qt's item views choose a neighbour as the new current item when the current one is
        // removed. The box has to prevent this, and a selection lost in this way is reported once,
        // with node -1.
        t.DeleteNode(deleted);
        // The selection does not move on to a neighbour (B1 is locked).
        QCOMPARE(t.Selected(), selectedAfter);
        QCOMPARE(spy.size(), reports);
        for (const QList<QVariant>& report : spy)
            QCOMPARE(report.at(0).toInt(), -1);
    }

    void nodeDataCanBeChanged()
    {
        TreeBox t;
        buildSample(t);
        t.SetText(2, QStringLiteral("甲'乙"));
        t.SetImage(2, 3);
        t.SetSelectedImage(2, 4);
        t.SetValue(2, 99);
        t.SetBold(0, true);
        QCOMPARE(t.Text(2), QStringLiteral("甲'乙"));
        QCOMPARE(t.Image(2), 3);
        QCOMPARE(t.SelectedImage(2), 4);
        QCOMPARE(t.Value(2), qint64(99));
        QVERIFY(t.IsBold(0));
        QVERIFY(!t.IsBold(1));
        // Reading outside the tree gives an empty text or 0 and does no harm. A value of 0
        // therefore does not prove that the node exists.
        QCOMPARE(t.Text(-1), QString());
        QCOMPARE(t.Value(100), qint64(0));
    }

    void manyNodesKeepTheirIndices()
    {
        TreeBox t;
        t.AddNode(-1, QStringLiteral("root"), 0, 0, 1);
        // 50 groups of 60 leaves each, added in node order.
        for (int g = 0; g < 50; ++g) {
            // The returned index can serve as the parent for all 60 leaves, because they are added
            // behind it and do not move it.
            const int group = t.AddNode(0, QStringLiteral("g%1").arg(g), 1, 2, 0);
            for (int l = 0; l < 60; ++l)
                t.AddNode(group, QStringLiteral("g%1-%2").arg(g).arg(l), 1, 2, 0);
        }
        QCOMPARE(t.Count(), 1 + 50 * 61);
        for (int g = 0; g < 50; ++g) {
            // Each group takes 61 places, itself and its leaves, after the root at 0. Group 2 is
            // at 1 + 2 * 61 = 123 and its leaves run from 124 to 183.
            const int group = 1 + g * 61;
            QCOMPARE(t.Text(group), QStringLiteral("g%1").arg(g));
            QCOMPARE(t.Parent(group), 0);
            // The last leaf of the group; one index further the next group begins.
            QCOMPARE(t.Parent(group + 60), group);
            // Going from index to item and back must end at the same index, also deep in a tree of
            // 3051 nodes.
            QCOMPARE(t.IndexOf(t.ItemAt(group + 7)), group + 7);
        }
    }

    void selectedImageShownWhileSelected()
    {
        TreeBox t;
        buildSample(t);
        QSignalSpy spy(&t, &TreeBox::selectionChangedBy);
        t.SetSelected(1);
        QCOMPARE(t.Selected(), 1);
        // A has image 1 and selected image 2. ShownImage tells which of the two is drawn at the
        // moment.
        QCOMPARE(t.ShownImage(1), 2);
        QCOMPARE(t.ShownImage(4), 1);
        t.SetSelected(4);
        // The node that loses the selection has to go back to its normal image.
        QCOMPARE(t.ShownImage(1), 1);
        QCOMPARE(t.ShownImage(4), 2);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), 4);
        // A selection made by code counts as neither mouse nor keyboard.
        QCOMPARE(spy.at(1).at(1).value<Cause>(), Cause::Other);
        // Index -1 clears the selection, and the last node drops its selected image as well.
        t.SetSelected(-1);
        QCOMPARE(t.Selected(), -1);
        QCOMPARE(t.ShownImage(4), 1);
    }

    void causeOfTheSelection()
    {
        TreeBox t;
        buildSample(t);
        t.resize(300, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.expandAll();
        QSignalSpy spy(&t, &TreeBox::selectionChangedBy);
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.NodeRect(1).center());
        QCOMPARE(t.Selected(), 1);
        // Down goes from A to A1 because expandAll has made A1 the next visible row; with A
        // collapsed it would go to B.
        QTest::keyClick(&t, Qt::Key_Down);
        QCOMPARE(t.Selected(), 2);
        // Right press selects the node under it, as neither key nor mouse.
        QTest::mousePress(t.viewport(), Qt::RightButton, {}, t.NodeRect(4).center());
        QCOMPARE(t.Selected(), 4);
        // Node 4 was already selected by the press. The release adds no further report, so the
        // total below is three.
        QTest::mouseRelease(t.viewport(), Qt::RightButton, {}, t.NodeRect(4).center());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(1).value<Cause>(), Cause::Mouse);
        QCOMPARE(spy.at(1).at(1).value<Cause>(), Cause::Keyboard);
        QCOMPARE(spy.at(2).at(1).value<Cause>(), Cause::Other);
        QCOMPARE(spy.at(2).at(0).toInt(), 4);
    }

    void clickOnTheSelectedNodeIsReported()
    {
        TreeBox t;
        buildSample(t);
        t.resize(300, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.expandAll();
        QSignalSpy changed(&t, &TreeBox::selectionChangedBy);
        QSignalSpy again(&t, &TreeBox::selectedNodeClicked);
        QSignalSpy doubled(&t, &TreeBox::nodeDoubleClicked);
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.NodeRect(2).center());
        // The first click changes the selection, so it is reported as a change and not as a click
        // on the selected node.
        QCOMPARE(again.count(), 0);
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.NodeRect(2).center());
        // For the second click it is the other way round: still one change, and now one
        // selectedNodeClicked with the node's index. Each click gives one of the two signals.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(again.count(), 1);
        QCOMPARE(again.at(0).at(0).toInt(), 2);
        // Sent to another node after the counts above were checked, since a double click also
        // contains ordinary presses that could add to them.
        QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, t.NodeRect(3).center());
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(doubled.at(0).at(0).toInt(), 3);
    }

    void focusAloneSelectsNothing()
    {
        TreeBox t;
        buildSample(t);
        QSignalSpy spy(&t, &TreeBox::selectionChangedBy);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // A Qt item view without a current item makes its first one current when it gets the
        // focus. The box must not pass this on as a selection of the root.
        t.setFocus();
        // Lets pending events arrive, so that a late selection would still be caught.
        QApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(t.Selected(), -1);
    }

    void expansionCanBeRefused()
    {
        TreeBox t;
        buildSample(t);
        t.resize(300, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QList<int> asked;
        // The callback is asked before a node opens, and false keeps it closed. The list records
        // which nodes it was asked about.
        t.SetWillExpand([&](int node) {
            asked << node;
            return t.SelectedImage(node) != 3;
        });
        t.Expand(0);
        t.Expand(4);
        QVERIFY(t.IsExpanded(4));
        // B is collapsed for the time being and opened again after the insertion, so that B1 is
        // laid out and can be clicked.
        t.Collapse(4);
        // B1 is made a closed node with a child of its own.
        t.AddNode(5, QStringLiteral("B1a"), 1, 2, 16);
        t.Expand(4);
        QVERIFY(!t.IsExpanded(5));
        // Drops the questions of the calls so far; the click must then ask exactly once, and about
        // node 5.
        asked.clear();
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, expanderOf(t, 5));
        QCOMPARE(asked, QList<int>{5});
        QVERIFY(!t.IsExpanded(5));
        t.SetSelected(5);
        // Right, plus, a double click and the call from code can open a node as well. Each is
        // tried separately, because one way round the callback would be enough to open a protected
        // node.
        QTest::keyClick(&t, Qt::Key_Right);
        QVERIFY(!t.IsExpanded(5));
        QTest::keyClick(&t, Qt::Key_Plus);
        QVERIFY(!t.IsExpanded(5));
        QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, t.NodeRect(5).center());
        QVERIFY(!t.IsExpanded(5));
        t.Expand(5);
        QVERIFY(!t.IsExpanded(5));
        // Once it is no longer closed it opens.
        t.SetSelectedImage(5, 2);
        // The callback looks at the image at the moment it is asked, so the same click now
        // succeeds without setting a new callback.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, expanderOf(t, 5));
        QVERIFY(t.IsExpanded(5));
    }

    void rightReleaseRequestsTheMenu()
    {
        TreeBox t;
        buildSample(t);
        t.resize(300, 300);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        t.expandAll();
        QSignalSpy spy(&t, &TreeBox::menuRequested);
        const QPoint at = t.NodeRect(3).center();
        QTest::mousePress(t.viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(t.viewport(), Qt::RightButton, {}, at);
        // One request for the press and release together, with the node under the pointer and the
        // position in screen coordinates, ready for placing a menu.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 3);
        QCOMPARE(spy.at(0).at(1).toPoint(), t.viewport()->mapToGlobal(at));
        // Below the last node: no node, the menu is still asked for.
        const QPoint empty(20, t.viewport()->height() - 5);
        // Six rows do not fill a height of 300 pixels, so a point 5 pixels above the lower edge
        // lies below the last node.
        QTest::mousePress(t.viewport(), Qt::RightButton, {}, empty);
        QTest::mouseRelease(t.viewport(), Qt::RightButton, {}, empty);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), -1);
        // A right click on the empty area leaves the selection alone, so the menu's node of -1 and
        // the selected node 3 differ. Code that handles the menu must not take one for the other.
        QCOMPARE(t.Selected(), 3);
    }

    void imageListHasFivePictures()
    {
        const QList<QIcon>& images = mx::platform::TreeImages();
        QCOMPARE(images.size(), 5);
        QSet<qint64> distinct;
        for (const QIcon& icon : images) {
            QVERIFY(!icon.isNull());
            const QImage picture = icon.pixmap(16, 16).toImage();
            QCOMPARE(picture.size(), QSize(16, 16));
            // Brought to one pixel format, so that the bytes can be compared. At 16 pixels of 4
            // bytes, the lines have no padding that could differ.
            const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
            distinct.insert(qint64(qHashBits(argb.constBits(), size_t(argb.sizeInBytes()))));
        }
        // Five different hashes mean that no two of the pictures are the same, so a node's state
        // can be told from its image.
        QCOMPARE(distinct.size(), 5);
    }
};

QTEST_MAIN(TreeBoxTest)
#include "test_tree_box.moc"
