#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A caption in a rounded frame over a column of mutually exclusive options.
//
// Each option is a real QRadioButton child named "item0", "item1", ... in
// item order, so clicks, arrow keys and focus behave as in any radio group.
// Option texts are never elided: an option too long for the group's width
// wraps at blanks onto further lines instead.
class OfficeRadioGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

  public:
    explicit OfficeRadioGroup(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    // Replaces the options. The selection survives when its index still
    // exists and is cleared otherwise.
    void setItems(const QStringList& items);
    QStringList items() const;

    // The selected option, or -1 when none is. Setting an index outside the
    // options clears the selection.
    int itemIndex() const;
    void setItemIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // Emitted whenever the selection changes, by the user or by code.
    void itemIndexChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int captionBand() const;
    QRect itemArea(const QRect& rect) const;
    // Stacks the options in `area`, sharing out any spare height evenly, and
    // returns the height they need at that width. With `testOnly` it only
    // measures, so the size hints and the placing cannot disagree.
    int doLayout(const QRect& area, bool testOnly) const;
    QSize sizeForWidth(int width) const;
    void selectionChanged(int index);

    QString caption_;
    QButtonGroup* group_;
    int reportedIndex_ = -1;
};
