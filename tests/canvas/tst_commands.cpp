// The command executor: what each command does, the one undo step it
// records, enablement, the context menu and the paste buffer.
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>

namespace {

// A: rectangle, B: rectangle, C: ellipse, L and M: open lines, T: text.
struct Drawing : EditingFixture {
    // The six shapes are added in the order A B C L M T, at indices 0 to 5. The tests rely on
    // this: the first shape pasted lands at index 6, and the stacking tests start from "ABCLMT".
    // The ellipse is e in code but C in the letter strings, because c is already the controller.
    SShape *a = layer()->addRect(QRectF(100, 100, 100, 50));
    SShape *b = layer()->addRect(QRectF(300, 100, 60, 60));
    SShape *e = layer()->addEllipse(QRectF(150, 250, 80, 40));
    SShape *l = layer()->addLine({100, 350, 0, 0}, {200, 350, 0, 0});
    SShape *m = layer()->addLine({250, 380, 0, 0}, {350, 360, 0, 0});
    SShape *t = layer()->addText(QStringLiteral("Hello"), QRectF(400, 300, 100, 30));

    Drawing()
    {
        // B's fill and width differ from the others, so a test can see whether a style travelled
        // with a copy.
        b->style.fill.setColor(QColor(0, 120, 255));
        b->style.strokeWidth = 3;
    }

    SShape *byLetter(QChar letter) const
    {
        switch (letter.toLatin1()) {
        case 'A': return a;
        case 'B': return b;
        case 'C': return e;
        case 'L': return l;
        case 'M': return m;
        // Every letter not listed above gives the text shape, so a mistyped letter selects the
        // text and raises no error.
        default: return t;
        }
    }

    // Selects the shapes named by letters, with the select tool.
    void select(const QString &letters)
    {
        c.setTool(ToolSelect);
        c.execute(CmdSelectNone);
        for (QChar letter : letters) {
            SShape *shape = byLetter(letter);
            // A line has no inside, so it is clicked 2 units below its middle: (150, 352) for L.
            const QPointF inside = shape->type == ShapeLine ? documentBox(shape).center() + QPointF(0, 2)
                                                            : documentBox(shape).center();
            click(inside, Qt::ShiftModifier);
        }
    }
};

QStringList texts(const QList<MenuItem> &items)
{
    // A separator becomes "-" and an item with a submenu gets ">" after its text, as in "Align>".
    // The entries of the submenu are not listed.
    QStringList out;
    for (const MenuItem &item : items)
        out << (item.subItems.isEmpty() ? (item.id == CmdSeparator ? QStringLiteral("-") : item.text)
                                        : item.text + QStringLiteral(">"));
    return out;
}

} // namespace

class TestCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyEditIsOneUndoStep_data();
    void everyEditIsOneUndoStep();
    void commandsWithoutTheirSelectionDoNothing();
    void copyPutsTextOnTheClipboard();
    void pasteAtThePointerAndInPlace();
    void pastedGroupsAreNewGroups();
    void pasteBufferSurvivesDocumentSwitches();
    void clipboardImages();
    void mirrorLeftPlacesTheImageEdgeToEdge();
    void alignLeft();
    void arrangeOrderLockAndGroup();
    void oneStepOrder_data();
    void oneStepOrder();
    void compoundPaths();
    void enabledIds();
    void contextMenus();
    void gradientEditing();
    void undoKeepsTheSelectionThatStillExists();
};

void TestCommands::everyEditIsOneUndoStep_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QList<int>>("before"); // commands run first, not checked
    QTest::addColumn<int>("command");

    QTest::newRow("cut") << "A" << QList<int>() << int(CmdCut);
    QTest::newRow("delete") << "AB" << QList<int>() << int(CmdDelete);
    // The commands in the middle column set up what the tested one needs: a filled paste buffer
    // here, and a lock, a group or a gradient in rows further down.
    QTest::newRow("paste") << "A" << QList<int>{CmdCopy} << int(CmdPaste);
    QTest::newRow("paste in place") << "AB" << QList<int>{CmdCopy} << int(CmdPasteInPlace);
    QTest::newRow("paste style") << "TB" << QList<int>{CmdCopyStyle} << int(CmdPasteStyle);
    QTest::newRow("join paths") << "LM" << QList<int>() << int(CmdJoinPaths);
    QTest::newRow("make compound path") << "AB" << QList<int>() << int(CmdMakeCompoundPath);
    QTest::newRow("convert text to path") << "T" << QList<int>() << int(CmdConvertTextToPath);
    // The mirror command gives the ellipse a transform, so that there is something to reset.
    QTest::newRow("reset transform frame") << "C" << QList<int>{CmdMirrorTop} << int(CmdResetTransformFrame);
    QTest::newRow("mirror left") << "A" << QList<int>() << int(CmdMirrorLeft);
    QTest::newRow("mirror right") << "AC" << QList<int>() << int(CmdMirrorRight);
    QTest::newRow("mirror top") << "B" << QList<int>() << int(CmdMirrorTop);
    QTest::newRow("mirror bottom") << "L" << QList<int>() << int(CmdMirrorBottom);
    QTest::newRow("bring to front") << "A" << QList<int>() << int(CmdBringToFront);
    QTest::newRow("send to back") << "T" << QList<int>() << int(CmdSendToBack);
    QTest::newRow("bring forward") << "AC" << QList<int>() << int(CmdBringForward);
    QTest::newRow("send backward") << "CT" << QList<int>() << int(CmdSendBackward);
    QTest::newRow("align left") << "ABC" << QList<int>() << int(CmdAlignLeft);
    QTest::newRow("align center") << "ABC" << QList<int>() << int(CmdAlignCenter);
    QTest::newRow("align right") << "ABC" << QList<int>() << int(CmdAlignRight);
    QTest::newRow("align top") << "AC" << QList<int>() << int(CmdAlignTop);
    QTest::newRow("align middle") << "AC" << QList<int>() << int(CmdAlignMiddle);
    QTest::newRow("align bottom") << "AC" << QList<int>() << int(CmdAlignBottom);
    QTest::newRow("lock") << "AB" << QList<int>() << int(CmdLock);
    QTest::newRow("unlock") << "AB" << QList<int>{CmdLock} << int(CmdUnlock);
    QTest::newRow("unlock all") << "A" << QList<int>{CmdLock} << int(CmdUnlockAll);
    QTest::newRow("group") << "ABC" << QList<int>() << int(CmdGroup);
    QTest::newRow("ungroup") << "ABC" << QList<int>{CmdGroup} << int(CmdUngroup);
    QTest::newRow("nudge") << "AB" << QList<int>() << int(CmdNudgeDown);
    QTest::newRow("edit fill gradient") << "A" << QList<int>() << int(CmdEditFillGradient);
    QTest::newRow("edit stroke gradient") << "B" << QList<int>() << int(CmdEditStrokeGradient);
    QTest::newRow("radial gradient") << "A" << QList<int>() << int(CmdRadialGradient);
    QTest::newRow("invert gradient") << "A" << QList<int>{CmdEditFillGradient} << int(CmdInvertGradient);
    QTest::newRow("gradient vertical") << "A" << QList<int>{CmdEditFillGradient} << int(CmdGradientVertical);
    QTest::newRow("no gradient") << "A" << QList<int>{CmdEditFillGradient} << int(CmdNoGradient);
    QTest::newRow("new layer") << "A" << QList<int>() << int(CmdNewLayer);
}

void TestCommands::everyEditIsOneUndoStep()
{
    QFETCH(QString, selection);
    QFETCH(QList<int>, before);
    QFETCH(int, command);
    Drawing d;
    d.select(selection);
    // Stops the row if a click missed a shape. Otherwise the command would run on the wrong
    // selection, and a failure further on would point at the command.
    QCOMPARE(d.c.selection().count, selection.size());
    for (int id : before)
        d.c.execute(id);
    // The preparing commands ran outside the lambda, so the steps they record do not count towards
    // the one step expected here.
    verifyOneUndoStep(d, [&] { d.c.execute(command); });
}

void TestCommands::commandsWithoutTheirSelectionDoNothing()
{
    Drawing d;
    const QString start = d.text();
    // Each row lacks something its command needs: a selection at all, a second open path (A is
    // closed), a second shape for the compound path, a single shape for the gradient commands, or
    // something to paste.
    const struct {
        const char *selection;
        int command;
    } rows[] = {
        {"", CmdCut},           {"", CmdDelete},          {"", CmdPasteStyle},   {"", CmdLock},
        {"", CmdNudgeLeft},     {"", CmdMirrorLeft},      {"", CmdBringToFront}, {"A", CmdJoinPaths},
        {"AL", CmdJoinPaths},   {"A", CmdMakeCompoundPath}, {"AB", CmdEditFillGradient}, {"AB", CmdInvertGradient},
        {"", CmdResetTransformFrame}, {"", CmdSharp}, {"", CmdAddPoint},
        // Nothing copied yet, and no image on the clipboard.
        {"", CmdPaste}, {"", CmdPasteInPlace}, {"A", CmdPaste},
        // A gradient colour item to delete needs one chosen.
        {"A", CmdDeleteColorItem},
        // The only layer can be neither deleted nor merged down.
        {"", CmdDeleteLayer}, {"", CmdMergeLayerDown},
    };
    for (const auto &row : rows) {
        d.select(QString::fromLatin1(row.selection));
        d.c.execute(row.command);
        // The text is compared with the start after each row, so a failure stops at the row that
        // caused it. The message gives that row's selection, which is empty for many rows.
        QVERIFY2(d.text() == start, row.selection);
    }
    QVERIFY(!d.doc->undoStack->canUndo());
}

void TestCommands::copyPutsTextOnTheClipboard()
{
    Drawing d;
    d.select(QStringLiteral("A"));
    d.c.execute(CmdCopy);
    // A single shape is copied as path data in page coordinates, with the first corner repeated
    // before the Z.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("M100,100 L200,100 L200,150 L100,150 L100,100 Z"));
    d.select(QStringLiteral("AB"));
    d.c.execute(CmdCopy);
    // Two shapes put only a fixed label on the system clipboard. What CmdPaste brings back, styles
    // and groups included, does not come from this text.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Lumetra Objects"));
    QVERIFY(!d.doc->undoStack->canUndo());
}

void TestCommands::pasteAtThePointerAndInPlace()
{
    Drawing d;
    d.select(QStringLiteral("AB"));
    d.c.execute(CmdCopy);
    // Moves the pointer without a press, because CmdPaste takes its position from there.
    d.moveTo(QPointF(400, 400));
    d.c.execute(CmdPaste);
    d.c.execute(CmdPaste);
    // Two shapes pasted twice: 6 + 4 = 10, with the first pair at 6 and 7 and the second at 8 and
    // 9.
    QCOMPARE(d.layer()->shapes.count, 10);
    // The first copy's origin lands under the pointer, the second keeps its offset.
    const SShape *first = d.layer()->shapes[6], *second = d.layer()->shapes[7];
    QCOMPARE(documentBox(first).center(), QPointF(400, 400));
    // The centres of A and B are (150, 125) and (330, 130), an offset of (180, 5), so B's copy is
    // centred on (580, 405).
    QCOMPARE(documentBox(second).center() - documentBox(first).center(),
             documentBox(d.b).center() - documentBox(d.a).center());
    // Two pastes at one position stack.
    QCOMPARE(documentBox(d.layer()->shapes[8]), documentBox(first));
    // Only the latest pair is selected, so a command given straight after a paste works on the new
    // shapes.
    QCOMPARE(d.c.selection().count, 2);
    QCOMPARE(d.c.selection().first(), d.layer()->shapes[8]);

    // Pasting in place ignores the pointer, which is still at (400, 400), and puts the copies
    // exactly over A and B.
    d.c.execute(CmdPasteInPlace);
    QCOMPARE(documentBox(d.layer()->shapes[10]), documentBox(d.a));
    QCOMPARE(d.layer()->shapes[11]->style.fill.color(), d.b->style.fill.color());
}

void TestCommands::pastedGroupsAreNewGroups()
{
    Drawing d;
    d.select(QStringLiteral("ABC"));
    d.c.execute(CmdGroup);
    const std::shared_ptr<SGroup> source = d.a->group;
    QCOMPARE(source->members.count, 3);
    d.c.execute(CmdCopy);
    d.c.execute(CmdPaste);
    d.c.execute(CmdPaste);
    const SArray<SShape *> &shapes = d.layer()->shapes;
    // The first paste fills indices 6 to 8 and the second 9 to 11, so these are the first members
    // of each.
    const std::shared_ptr<SGroup> one = shapes[6]->group, two = shapes[9]->group;
    QVERIFY(one && two && one != two && one != source && two != source);
    QCOMPARE(one->members.count, 3);
    QCOMPARE(two->members.count, 3);
    QCOMPARE(shapes[8]->group, one);
    // The source must still have its three members. If the copies shared its group, it would have
    // grown, and selecting or ungrouping one set would touch the others.
    QCOMPARE(source->members.count, 3);
}

void TestCommands::pasteBufferSurvivesDocumentSwitches()
{
    Drawing d;
    d.select(QStringLiteral("B"));
    d.c.execute(CmdCopy);
    // The new document becomes the current one, so the paste below goes there. The buffer is
    // therefore held outside any one document.
    SDocument *other = d.c.newDocument(300, 300);
    QVERIFY(d.c.enabledIds().contains(CmdPasteInPlace));
    d.c.execute(CmdPasteInPlace);
    QCOMPARE(other->currentLayer->shapes.count, 1);
    QCOMPARE(other->currentLayer->shapes.first()->style.fill.color(), QColor(0, 120, 255));
    // A pasted shape has to point to the layer it now lies on, not to the layer it was copied
    // from.
    QCOMPARE(other->currentLayer->shapes.first()->layer, other->currentLayer);
}

void TestCommands::clipboardImages()
{
    Drawing d;
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The image is handed over through the fixture's panels, so the system clipboard plays no
    // part.
    d.panels.clipboard = image;
    d.c.execute(CmdSelectNone);
    // Nothing has been copied and nothing is selected, so the image alone enables Paste. It then
    // comes in as a shape of its own, in one undo step.
    QVERIFY(d.c.enabledIds().contains(CmdPaste));
    d.c.execute(CmdPaste);
    QCOMPARE(d.layer()->shapes.last()->type, int(ShapeImage));
    QCOMPARE(d.doc->undoStack->undoCount(), 1);
    d.select(QStringLiteral("AB"));
    d.c.execute(CmdPaste); // with a selection: a pattern fill
    QCOMPARE(d.a->style.fill.kind, int(PaintPattern));
    // Both fills refer to one stored image through the same id, so the image is not stored once
    // per shape.
    QCOMPARE(d.b->style.fill.patternImageId, d.a->style.fill.patternImageId);
    d.c.execute(CmdUndo);
    QCOMPARE(d.a->style.fill.kind, int(PaintSolid));
}

void TestCommands::mirrorLeftPlacesTheImageEdgeToEdge()
{
    Drawing d;
    d.select(QStringLiteral("A"));
    d.c.execute(CmdMirrorLeft);
    QCOMPARE(d.layer()->shapes.count, 7);
    QVERIFY(near(documentBox(d.layer()->shapes.last()), QRectF(100, 100, 100, 50))); // the unchanged copy
    // A is mirrored about its left edge at x = 100, so the span 100 to 200 becomes 0 to 100. The
    // original shape is the one that moves and stays selected; the copy takes its old place.
    QVERIFY(near(documentBox(d.a), QRectF(0, 100, 100, 50)));
    QCOMPARE(d.c.selection().count, 1);
    QCOMPARE(d.c.selection().first(), d.a);
    // The box alone would also fit a plain move by 100, so the negative x scale is what proves the
    // mirroring.
    QVERIFY(d.a->matrix.m[0][0] < 0); // a mirror image
}

void TestCommands::alignLeft()
{
    EditingFixture f;
    // Three rectangles, each 20 wide, with left edges at 10, 30 and 50 and at different heights.
    for (double x : {10, 30, 50})
        f.layer()->addRect(QRectF(x, x * 2, 20, 10));
    f.c.execute(CmdSelectAll);
    f.c.execute(CmdAlignLeft);
    for (const SShape *shape : f.layer()->shapes)
        QCOMPARE(documentBox(shape).x(), 10.0);
    // After the first command all three span 10 to 30, so the common right edge is 30, not the 70
    // that the starting positions would give.
    f.c.execute(CmdAlignRight);
    for (const SShape *shape : f.layer()->shapes)
        QCOMPARE(documentBox(shape).right(), 30.0);
}

void TestCommands::arrangeOrderLockAndGroup()
{
    Drawing d;
    d.select(QStringLiteral("A"));
    d.c.execute(CmdBringToFront);
    QCOMPARE(d.layer()->shapes.last(), d.a);
    d.c.execute(CmdSendToBack);
    QCOMPARE(d.layer()->shapes.first(), d.a);
    d.c.execute(CmdLock);
    QVERIFY(d.a->locked);
    // A locked shape keeps its place when the frame is dragged.
    d.drag(QPointF(150, 125), QPointF(180, 125));
    // Unlocked, A would have followed the drag of 30 to x = 130.
    QCOMPARE(documentBox(d.a).x(), 100.0);
    d.select(QStringLiteral("BC"));
    d.c.execute(CmdGroup);
    QVERIFY(d.b->group && d.b->group == d.e->group);
    d.c.execute(CmdUngroup);
    QVERIFY(!d.b->group && !d.e->group);
    // A is not selected at this point, so this command has to reach locked shapes outside the
    // selection.
    d.c.execute(CmdUnlockAll);
    QVERIFY(!d.a->locked);
}

void TestCommands::oneStepOrder_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("order"); // bottom first, after the command

    QTest::newRow("forward past a neighbour") << "A" << int(CmdBringForward) << "BACLMT";
    // A and C are not neighbours, so each passes the one shape above it: A goes over B, and C over
    // L.
    QTest::newRow("forward, two apart") << "AC" << int(CmdBringForward) << "BALCMT";
    // A and B are neighbours and move as a block. Together they pass C, and A does not jump over
    // B.
    QTest::newRow("forward, a block keeps its order") << "AB" << int(CmdBringForward) << "CABLMT";
    QTest::newRow("forward at the top") << "T" << int(CmdBringForward) << "ABCLMT";
    QTest::newRow("backward past a neighbour") << "L" << int(CmdSendBackward) << "ABLCMT";
    // The block is already at the bottom. B must not slip below A just because A cannot move, so
    // the order stays the same.
    QTest::newRow("backward, a block at the bottom") << "AB" << int(CmdSendBackward) << "ABCLMT";
    // B goes below A and M below L, each by one place.
    QTest::newRow("backward, two apart") << "BM" << int(CmdSendBackward) << "BACMLT";
}

void TestCommands::oneStepOrder()
{
    QFETCH(QString, selection);
    QFETCH(int, command);
    QFETCH(QString, order);
    Drawing d;
    d.select(selection);
    d.c.execute(command);
    QString got;
    for (int i = 0; i < d.layer()->shapes.count; ++i) {
        const SShape *shape = d.layer()->shapes[i];
        // The index stored in each shape has to match its real place in the layer, so every
        // reordering must renumber the shapes.
        QCOMPARE(shape->indexInLayer, i);
        for (QChar letter : QStringLiteral("ABCLMT")) {
            // Shapes are recognised by address. One that had been replaced by a copy would add no
            // letter, and the string would come out too short.
            if (d.byLetter(letter) == shape)
                got += letter;
        }
    }
    QCOMPARE(got, order);
}

void TestCommands::compoundPaths()
{
    Drawing d;
    d.select(QStringLiteral("AB"));
    d.c.execute(CmdMakeCompoundPath);
    // Two shapes become one: 6 - 2 + 1 = 5, with the compound on top.
    QCOMPARE(d.layer()->shapes.count, 5);
    SShape *compound = d.layer()->shapes.last();
    QVERIFY(d.c.selection().isEmpty());
    d.c.setTool(ToolSelect);
    // The point lies within the part that came from A, and a click there selects the compound as a
    // whole.
    d.click(QPointF(150, 125));
    QCOMPARE(d.c.selection().first(), compound);
    QVERIFY(d.c.enabledIds().contains(CmdSeparateCompoundPath));
    d.c.execute(CmdSeparateCompoundPath);
    QCOMPARE(d.layer()->shapes.count, 6);
    // The parts take the compound's place in the stacking order.
    QVERIFY(near(documentBox(d.layer()->shapes[4]), QRectF(100, 100, 100, 50)));
    QVERIFY(near(documentBox(d.layer()->shapes[5]), QRectF(300, 100, 60, 60)));
    d.select(QStringLiteral("LM"));
    d.c.execute(CmdJoinPaths);
    const SShape *joined = d.layer()->shapes.last();
    QVERIFY(isClosed(joined->nodes));
    // L ends at (200, 350) and M starts at (250, 380). The joined outline covers both lines, from
    // x 100 to 350 and y 350 to 380.
    QVERIFY(near(documentBox(joined), QRectF(100, 350, 250, 30)));
}

void TestCommands::enabledIds()
{
    Drawing d;
    // The list is fetched anew for each question, so every check sees the current selection, tool
    // and paste buffer.
    auto enabled = [&d](int id) { return d.c.enabledIds().contains(id); };
    // Unlock All is offered although nothing is locked, so its being enabled does not tell whether
    // there is a locked shape.
    QVERIFY(!enabled(CmdCopy) && !enabled(CmdPaste) && enabled(CmdSelectAll) && enabled(CmdUnlockAll));
    d.select(QStringLiteral("A"));
    QVERIFY(enabled(CmdCopy) && enabled(CmdConvertToMesh) && !enabled(CmdGroup) && !enabled(CmdAlignLeft));
    QVERIFY(!enabled(CmdConvertTextToPath) && !enabled(CmdUnlock) && !enabled(CmdUngroup));
    d.select(QStringLiteral("AB"));
    QVERIFY(enabled(CmdUnion) && enabled(CmdBlend) && enabled(CmdGroup) && enabled(CmdAlignLeft));
    QVERIFY(!enabled(CmdJoinPaths)); // closed outlines
    d.select(QStringLiteral("AT"));
    // One text shape in the selection is enough to rule out Union, and one is also enough for the
    // conversion to a path.
    QVERIFY(!enabled(CmdUnion) && enabled(CmdConvertTextToPath));
    d.select(QStringLiteral("LM"));
    QVERIFY(enabled(CmdJoinPaths));
    d.c.execute(CmdCopy);
    QVERIFY(enabled(CmdPaste) && enabled(CmdPasteInPlace));
    d.c.setTool(ToolDirectSelect);
    // L and M were selected before the tool changed, so it is the tool that takes Align away here.
    QVERIFY(!enabled(CmdAlignLeft));
}

void TestCommands::contextMenus()
{
    Drawing d;
    // A full right click comes before the question, since the press itself can select: the second
    // call below finds A unselected and gets the menu for a shape.
    auto menuAt = [&d](const QPointF &p) {
        d.c.rightPress(d.widget(p));
        d.c.rightRelease(d.widget(p));
        return texts(d.c.contextMenuItems(d.widget(p)));
    };
    QVERIFY(menuAt(QPointF(600, 50)).isEmpty()); // nothing selected, nothing to paste
    // Paste is missing from the list because nothing has been copied yet.
    QCOMPARE(menuAt(QPointF(150, 125)),
             (QStringList{"Cut", "Copy", "-", "Copy Style", "Paste Style", "-", "Lock", "-", "Edit Stroke Gradient",
                          "Edit Fill Gradient", "-", "Fill With Image", "-", "Convert to Gradient Mesh"}));
    // A is still selected from the right click, so this Shift click makes two. The menu gains the
    // commands for several shapes and loses the gradient ones, which need a single shape.
    d.click(QPointF(330, 130), Qt::ShiftModifier);
    const QStringList two = menuAt(QPointF(330, 130));
    QVERIFY(two.contains(QStringLiteral("Align>")) && two.contains(QStringLiteral("Group")));
    QVERIFY(!two.contains(QStringLiteral("Edit Fill Gradient")));

    d.c.setTool(ToolPen);
    // The pen shows its own menu even though two shapes were selected before the switch.
    QCOMPARE(menuAt(QPointF(50, 50)), (QStringList{"Done", "Close", "Close Smoothly", "-", "Cancel"}));

    d.c.setTool(ToolDirectSelect);
    d.click(QPointF(150, 125));
    // The centre of A is away from its corners, so the menu offers what applies to the path. On a
    // corner, as in the next case, it is about that point, and with two corners chosen it also
    // offers to align them.
    QCOMPARE(menuAt(QPointF(150, 125)), (QStringList{"Add Point", "-", "Open Path"}));
    d.click(QPointF(100, 100));
    QCOMPARE(menuAt(QPointF(100, 100)), (QStringList{"Smooth", "Sharp", "-", "Remove Point"}));
    d.click(QPointF(200, 100), Qt::ShiftModifier);
    QCOMPARE(menuAt(QPointF(200, 100)), (QStringList{"Smooth", "Sharp", "-", "Points Align>", "-", "Remove Point"}));
}

void TestCommands::gradientEditing()
{
    Drawing d;
    d.select(QStringLiteral("A"));
    d.c.execute(CmdEditFillGradient);
    QCOMPARE(d.c.transformFrame().gradientMode, 1);
    QCOMPARE(d.a->style.fill.kind, int(PaintLinear));
    // Gradient ends are measured from the centre of the shape: A is 100 wide, so its edges are at
    // -50 and 50.
    QCOMPARE(d.a->style.fill.start.x, -50.0f); // a fresh line across the shape
    QCOMPARE(d.a->style.fill.end.x, 50.0f);

    // Dragging the end handle shows on a working copy, then commits.
    QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
    // The image only gives paintFrame() something to draw on. The test reads the handle positions
    // afterwards, not the pixels.
    QPainter painter(&canvas);
    d.c.paintFrame(painter, d.render.widgetRect());
    const QPointF end = d.c.transformFrame().gradientHandles[1].position;
    QCOMPARE(d.c.transformFrame().gradientHandles[1].code, PartGradientEnd);
    const int steps = d.doc->undoStack->undoCount();
    // Handle positions are in widget coordinates, while press() and moveTo() take document points,
    // so each point is mapped back through the view. The 20 added in widget units comes out as 20
    // in the fill, so the view has a scale of 1 here.
    const QTransform toDocument = d.c.viewTransform().inverted();
    d.press(toDocument.map(end));
    d.moveTo(toDocument.map(end + QPointF(0, 20)));
    QCOMPARE(d.a->style.fill.end.y, 0.0f); // not yet
    d.release(toDocument.map(end + QPointF(0, 20)));
    QCOMPARE(d.a->style.fill.end.y, 20.0f);
    // The press, the move and the release together count as one step.
    QCOMPARE(d.doc->undoStack->undoCount(), steps + 1);

    d.c.execute(CmdGradientHorizontal);
    // The drag left the ends at y 0 and 20. Both go to the mean, 10, and keep their x.
    QCOMPARE(d.a->style.fill.start.y, 10.0f);
    QCOMPARE(d.a->style.fill.end.y, 10.0f);
    d.c.execute(CmdInvertGradient);
    QCOMPARE(d.a->style.fill.start.x, 50.0f);
    // A stop added where the menu was opened, halfway along.
    d.c.rightPress(d.widget(150, 110));
    d.c.rightRelease(d.widget(150, 110));
    // The stop's place comes from the last right click, at x 150, which is the centre of A and so
    // halfway between the ends at -50 and 50. The click's distance from the line, which now lies
    // at y 10, does not count.
    d.c.execute(CmdAddColorItem);
    QCOMPARE(d.a->style.fill.stops.count, 3);
    QCOMPARE(d.a->style.fill.stops[1].position, 0.5f);
    // The current style has to follow the edited shape, or the next new shape would take the
    // gradient without the added stop.
    QCOMPARE(d.c.currentStyle.fill.stops.count, 3);
    d.c.execute(CmdNoGradient);
    QCOMPARE(d.c.transformFrame().gradientMode, 0);
    QCOMPARE(d.a->style.fill.kind, int(PaintSolid));
    painter.end();
}

void TestCommands::undoKeepsTheSelectionThatStillExists()
{
    Drawing d;
    d.select(QStringLiteral("A"));
    d.c.execute(CmdCopy);
    d.c.execute(CmdPaste);
    SShape *pasted = d.c.selection().first();
    QVERIFY(pasted != d.a);
    // The undo takes the pasted shape off the layer, so the selection must let go of its pointer.
    // The variable pasted is not used after this line either.
    d.c.execute(CmdUndo); // the paste is gone, and with it the selection
    QVERIFY(d.c.selection().isEmpty());
    d.select(QStringLiteral("A"));
    d.c.execute(CmdNudgeRight);
    d.c.execute(CmdUndo);
    QCOMPARE(d.c.selection().count, 1);
    // A survives the undo and stays selected. The frame has to return with it to the centre of A,
    // 100 + 50 = 150, and not stay at the nudged place.
    QCOMPARE(d.c.transformFrame().matrix.m[3][0], 150.0f);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
