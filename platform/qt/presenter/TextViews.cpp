// Elements that only show something: texts, icons, images and the progress ring.
#include <QLabel>
#include <QPixmap>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#include <cmath>
#include <string>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/qt/presenter/PresenterImage.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/TextBlock.h"

namespace platform::qt::presenter {

namespace {

// Copies the model's text and font to a QLabel. Refresh casts the widget without a check, so the
// view must be made with a label, as MakeTextBlockView does.
class TextBlockView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void Refresh() override {
        auto* label = static_cast<QLabel*>(Widget());
        auto* block = As<ui::TextBlock>();
        if (label->text() != ToQ(block->Text())) label->setText(ToQ(block->Text()));
        label->setWordWrap(block->TextWrapping() != ui::TextWrapping::NoWrap);
        QFont font = label->font();
        // A font size of 16 becomes 12 points. Zero or less leaves the label's present size.
        if (block->FontSize() > 0) font.setPointSizeF(block->FontSize() * 0.75);
        // Weights are reduced to two: 500 shows as normal, 600 and above as bold.
        font.setWeight(block->FontWeight() >= 600 ? QFont::Bold : QFont::Normal);
        label->setFont(font);
    }
    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    bool TakesMargins() const override { return true; }
    bool FillsBackground() const override { return false; }
    bool Keepable() const override { return true; }
};

// Shows a font icon as a picture looked up by its glyph, and a symbol icon as plain text. The
// label holds one or the other, since setting a pixmap drops its text and setting a text drops its
// pixmap.
class IconView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void Refresh() override {
        auto* label = static_cast<QLabel*>(Widget());
        QIcon icon;
        QString text;
        if (auto* font = As<ui::FontIcon>()) {
            icon = IconOfGlyph(font->Glyph());
            // Zero or less falls back to the common command size; 19.6 rounds to 20.
            size_ = font->FontSize() > 0 ? static_cast<int>(std::lround(font->FontSize())) : CommandIconSize;
        } else if (auto* symbol = As<ui::SymbolIcon>()) {
            text = ToQ(symbol->Symbol());
        }
        // A glyph without an icon shows nothing rather than a box.
        if (!icon.isNull()) {
            // The size is in logical pixels and the ratio adds the detail: 20 at a ratio of 2 asks
            // for 40 device pixels a side.
            label->setPixmap(icon.pixmap(QSize(size_, size_), label->devicePixelRatioF()));
        } else if (label->text() != text) {
            label->setText(text);
        }
        label->setAlignment(Qt::AlignCenter);
    }
    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    bool TakesMargins() const override { return true; }
    bool FillsBackground() const override { return false; }

private:
    int size_ = CommandIconSize;
};

// Follows an image's bitmap source, loads its picture and fits it to the element's size. `bitmap_`
// is the source being watched, `loadedBitmap_` and `loadedKey_` say what the last load was for,
// and `pixmap_` keeps the picture unscaled. Loads answer through a callback, so `generation_`
// tells the current answer from outdated ones.
class ImageView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void Refresh() override {
        auto bitmap = std::dynamic_pointer_cast<ui::BitmapImage>(As<ui::Image>()->Source());
        if (bitmap != bitmap_) {
            // Must run before `bitmap_` is replaced, since the token is only good for the bitmap
            // that issued it.
            UnwatchBitmap();
            bitmap_ = bitmap;
            if (bitmap_)
                bitmapToken_ = bitmap_->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty& property) {
                    // A change ignored while detached is not lost: LoadBitmap compares the address
                    // again at the next refresh.
                    if (!Detached() && &property == &ui::BitmapImage::UriSourceProperty()) LoadBitmap();
                };
        }
        LoadBitmap();
        // LoadBitmap returns at once when the source is the same, so this call is what applies a
        // changed width, height or stretch to the picture already there.
        ShowPixmap();
    }
    // Drops the watch but leaves the picture and the record of what was loaded, so a refresh with
    // the same source watches again without loading.
    void UnsubscribeOwn() override { UnwatchBitmap(); }
    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    // An image that comes back (the site icon after each load) shows its picture without
    // fetching it again.
    bool Keepable() const override { return true; }

private:
    void UnwatchBitmap() {
        if (bitmap_) bitmap_->PropertyChanged -= bitmapToken_;
        bitmap_.reset();
    }

    // Loads the picture when the bitmap or its address changed.
    void LoadBitmap() {
        const std::optional<core::Uri> uri = bitmap_ ? bitmap_->UriSource() : std::nullopt;
        const std::string key = uri ? uri->AbsoluteUri() : std::string();
        // The bitmap is compared as well as the address: another bitmap with the same address
        // loads again and so gets its own opened or failed notice.
        if (bitmap_.get() == loadedBitmap_ && key == loadedKey_) return;
        loadedBitmap_ = bitmap_.get();
        loadedKey_ = key;
        // If A is requested as 1 and B then as 2, a late answer for A still carries 1 and is
        // dropped.
        const int generation = ++generation_;
        pixmap_ = QPixmap();
        static_cast<QLabel*>(Widget())->clear();
        // With no address the label stays blank. The number was raised already, so an answer still
        // under way cannot bring the old picture back.
        if (!uri) return;
        // Held weakly so that a pending load does not keep the bitmap alive; when it is gone,
        // nobody is left to notify.
        std::weak_ptr<ui::BitmapImage> weak = bitmap_;
        LoadImage(*uri, this, [this, generation, weak](const QImage& picture, const std::string& error) {
            auto bitmap = weak.lock();
            if (!bitmap || generation != generation_) return;
            // Kept while it loaded: it loads again when it is back.
            if (Detached()) {
                // Null never matches a live bitmap, so the early return in LoadBitmap cannot skip
                // the next load.
                loadedBitmap_ = nullptr;
                return;
            }
            if (picture.isNull()) {
                bitmap->NotifyFailed(error);
                return;
            }
            pixmap_ = QPixmap::fromImage(picture);
            ShowPixmap();
            // Reports the picture's own size, not the scaled one, and only after the label shows
            // it.
            bitmap->NotifyOpened(picture.width(), picture.height());
        });
    }

    void ShowPixmap() {
        auto* label = static_cast<QLabel*>(Widget());
        if (pixmap_.isNull()) return;
        auto* image = As<ui::Image>();
        const double width = image->Width(), height = image->Height();
        // An unset size is NaN. Both sides have to be given and positive; with only one of them
        // the picture shows at its natural size.
        const bool sized = !std::isnan(width) && !std::isnan(height) && width > 0 && height > 0;
        if (!sized || image->Stretch() == ui::Stretch::None) {
            label->setPixmap(pixmap_);
            return;
        }
        // For a 200 by 100 picture in a 100 by 100 element, Fill gives 100 by 100, UniformToFill
        // 200 by 100, and the remaining case 100 by 50.
        const Qt::AspectRatioMode mode = image->Stretch() == ui::Stretch::Fill            ? Qt::IgnoreAspectRatio
                                         : image->Stretch() == ui::Stretch::UniformToFill ? Qt::KeepAspectRatioByExpanding
                                                                                          : Qt::KeepAspectRatio;
        // Scales from the kept original, not from what the label shows, so repeated size changes
        // do not add up to a blurred picture.
        label->setPixmap(pixmap_.scaled(QSize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))),
                                        mode, Qt::SmoothTransformation));
    }

    std::shared_ptr<ui::BitmapImage> bitmap_;
    core::EventToken bitmapToken_;
    // Only compared, never dereferenced, so it may outlive the bitmap it points to.
    const ui::BitmapImage* loadedBitmap_ = nullptr;
    std::string loadedKey_;
    int generation_ = 0;
    QPixmap pixmap_;
};

// A ring that turns while it is shown: an arc of the highlight colour going round. Each turn
// repaints the ring alone, and nothing turns while it is hidden.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent), timer_(this) {
        // Six degrees every 16 ms make a full turn in 60 steps, about 0.96 seconds.
        timer_.setInterval(16);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 6) % 360;
            update();
        });
    }
    QSize sizeHint() const override { return {20, 20}; }
    // Starts again from the top, as a new ring does.
    void Rewind() { angle_ = 0; }

protected:
    void showEvent(QShowEvent*) override { timer_.start(); }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 20 by 20 the side is 16, the ring starts at (2, 2) and the pen is 2 wide. The margin
        // leaves room for the half of the stroke that falls outside the ring's rectangle.
        const int side = std::min(width(), height()) - 4;
        const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        QPen pen(palette().color(QPalette::Highlight), std::max(2.0, side / 8.0));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise when positive. The
        // minus sign therefore turns the ring clockwise, and the 270 degree span leaves a quarter
        // open.
        painter.drawArc(ring, -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// Has no Refresh of its own: the active state acts through Shows, and the spinner starts and stops
// its timer as it is shown and hidden.
class ProgressRingView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    // Shown only while it is active.
    bool Shows() const override { return As<ui::ProgressRing>()->IsActive(); }
    bool Keepable() const override { return true; }
    // A kept spinner still has the angle it stopped at, so it is reset when the view is used
    // again.
    void Returned() override { static_cast<Spinner*>(Widget())->Rewind(); }
};

}  // namespace

ElementView* MakeTextBlockView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* label = new QLabel(parentWidget);
    // A text block shows its text as it is: much of it comes from pages (titles, alerts).
    label->setTextFormat(Qt::PlainText);
    return new TextBlockView(element, label, parentView);
}

ElementView* MakeIconView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    return new IconView(element, new QLabel(parentWidget), parentView);
}

// The view is given a QLabel because LoadBitmap and ShowPixmap cast its widget to one. Centring
// matters when the pixmap is smaller than the label.
ElementView* MakeImageView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* label = new QLabel(parentWidget);
    label->setAlignment(Qt::AlignCenter);
    return new ImageView(element, label, parentView);
}

ElementView* MakeProgressRingView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    return new ProgressRingView(element, new Spinner(parentWidget), parentView);
}

}  // namespace platform::qt::presenter
