/*
 * Sets fixed palette colours on widgets and keeps them in place. Each public function hands its
 * roles and colours to a Keeper: a hidden child object of the widget that records them, applies
 * them at once, and watches the widget's palette-change events. When a change leaves any recorded
 * role different in any of the active, inactive or disabled groups, the Keeper writes all recorded
 * colours back. Button faces are also marked with a dynamic property, which hasOwnFace reads for
 * the application style.
 */
#include "design/own_colours.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace own_colours {

namespace {

// Marks the buttons whose face the application style fills with their own colour.
constexpr char kOwnFaceProperty[] = "ownFace";

using Colours = std::initializer_list<std::pair<QPalette::ColorRole, QColor>>;

// The colours a widget was given here; put back as soon as a change of its palette has lost them.
class Keeper final : public QObject {
    Q_OBJECT
public:
    // Looks for the widget's existing Keeper among its direct children and makes one only if none
    // is found, so repeated calls on one widget share one record and one event filter.
    static Keeper &of(QWidget &widget)
    {
        if (Keeper *keeper = widget.findChild<Keeper *>(QString(), Qt::FindDirectChildrenOnly))
            return *keeper;
        // The widget is the QObject parent, so the Keeper is destroyed with it.
        return *new Keeper(widget);
    }

    // A role given again replaces its earlier entry instead of adding a second one. For example,
    // setTextColour after keepDarkText leaves a single WindowText entry that holds the newer
    // colour.
    void keep(Colours colours)
    {
        for (const auto &[role, colour] : colours) {
            const auto same = [role = role](const auto &kept) { return kept.first == role; };
            colours_.erase(std::remove_if(colours_.begin(), colours_.end(), same), colours_.end());
            colours_.push_back({role, colour});
        }
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Writes back only if some kept colour was lost. The setPalette inside apply raises
        // another PaletteChange, but kept() is true by then, so it does not loop.
        if (watched == &widget_ && event->type() == QEvent::PaletteChange && !kept())
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    explicit Keeper(QWidget &widget) : QObject(&widget), widget_(widget) { widget.installEventFilter(this); }

    // True only when every recorded role matches in all three colour groups; one mismatch in any
    // group is enough to reapply.
    bool kept() const
    {
        const QPalette &palette = widget_.palette();
        for (const auto &[role, colour] : colours_)
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                if (palette.color(group, role) != colour)
                    return false;
        return true;
    }

    void apply()
    {
        QPalette palette = widget_.palette();
        // setColor given a role alone sets it in every colour group, which is what kept() checks.
        for (const auto &[role, colour] : colours_)
            palette.setColor(role, colour);
        widget_.setPalette(palette);
    }

    QWidget &widget_;
    QList<std::pair<QPalette::ColorRole, QColor>> colours_;
};

} // namespace

void setWindowBackground(QWidget &widget, const QColor &background)
{
    Keeper::of(widget).keep({{QPalette::Window, background}, {QPalette::WindowText, kText}});
    // Without auto-fill the widget does not paint its Window colour, so the background would not
    // show.
    widget.setAutoFillBackground(true);
}

void keepDarkText(QWidget &widget) { Keeper::of(widget).keep({{QPalette::WindowText, kText}}); }

void setTextColour(QWidget &widget, const QColor &text) { Keeper::of(widget).keep({{QPalette::WindowText, text}}); }

void setButtonFace(QPushButton &button, const QColor &face)
{
    Keeper::of(button).keep({{QPalette::Button, face}, {QPalette::ButtonText, kText}});
    button.setProperty(kOwnFaceProperty, true);
}

void setListBackground(QAbstractItemView &list, const QColor &background)
{
    Keeper::of(list).keep({{QPalette::Base, background},
                           {QPalette::Text, kText},
                           {QPalette::Highlight, kSelection},
                           {QPalette::HighlightedText, kSelectedText}});
    // The viewport is a widget of its own that paints the area below the last entry, so it gets
    // its own Keeper with the background as both Window and Base.
    QWidget &viewport = *list.viewport();
    Keeper::of(viewport).keep({{QPalette::Window, background}, {QPalette::Base, background}});
    viewport.setAutoFillBackground(true);
}

// A null widget gives false, and so does a widget that was never marked, because its property is
// invalid.
bool hasOwnFace(const QWidget *widget) { return widget && widget->property(kOwnFaceProperty).toBool(); }

} // namespace own_colours

#include "own_colours.moc"
