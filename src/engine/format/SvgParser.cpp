#include "format/SvgParser.hpp"

#include "format/SvgPathData.hpp"
#include "format/SvgValues.hpp"
#include "format/XmlStreamParser.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace Zintra {

namespace {

enum class PaintKind { None, Color, Reference };

struct PaintState
{
    PaintKind     kind  = PaintKind::None;
    std::uint32_t color = 0;
    std::string   reference;
    float         opacity = 1.f;
};

// What an element inherits from its parent.
struct StyleState
{
    SvgAffine            transform;
    PaintState           fill{ PaintKind::Color, 0, {}, 1.f };
    PaintState           stroke;
    float                opacity = 1.f;
    // Lengths in the element's own user units.
    SvgStrokeStyle       stroke_style;
    SvgFillRule          fill_rule = SvgFillRule::NonZero;
    bool                 hidden    = false;
};

struct Gradient
{
    SvgPaintType                 type = SvgPaintType::LinearGradient;
    std::vector<SvgGradientStop> stops;
};

struct PendingPaint
{
    std::size_t shape;
    bool        fill;
    std::string reference;
};

std::uint32_t with_alpha(std::uint32_t rgb, float opacity)
{
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.f, 1.f) * 255.f));
    return (rgb & 0xffffffu) | (alpha << 24);
}

float clamped_unit(double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); }

float number_of(std::string_view text)
{
    std::size_t pos   = 0;
    const auto  value = svg_next_number(text, pos);
    return value ? static_cast<float>(*value) : 0.f;
}

class SvgReader
{
public:
    SvgReader(std::string_view unit, float dpi) : m_dpi(dpi), m_unit_factor(1.0 / svg_unit_in_px(unit, dpi)) {}

    std::unique_ptr<SvgImage> read(std::string_view text)
    {
        XmlStreamParser parser;
        if (!parser.is_valid())
            return nullptr;
        parser.on_start_element([&](const char *name, const char **attributes) {
            if (!start_element(local_name(name), attributes))
                parser.stop();
        });
        parser.on_end_element([&](const char *) { end_element(); });
        if (!parser.feed(text.data(), text.size(), true) || !m_seen_root)
            return nullptr;
        resolve_gradients();
        return std::make_unique<SvgImage>(std::move(m_image));
    }

private:
    static std::string_view local_name(std::string_view name)
    {
        return name.starts_with("svg:") ? name.substr(4) : name;
    }

    bool start_element(std::string_view name, const char **attributes)
    {
        if (static_cast<int>(m_stack.size()) >= svg_max_element_depth)
            return false;
        StyleState state = m_stack.empty() ? StyleState{} : m_stack.back().style;
        const bool skipping = m_stack.empty() ? false : m_stack.back().skipping;
        m_stack.push_back({ state, skipping || is_skipped_container(name) });
        Frame &frame = m_stack.back();

        if (name == "svg" && !m_seen_root) {
            m_seen_root = true;
            start_root(attributes, frame.style);
        } else if (!m_seen_root)
            return false;
        if (name == "linearGradient" || name == "radialGradient") {
            m_gradient_id = attribute(attributes, "id");
            m_gradients[m_gradient_id].type = name == "linearGradient" ? SvgPaintType::LinearGradient : SvgPaintType::RadialGradient;
            return true;
        }
        if (name == "stop") {
            add_stop(attributes);
            return true;
        }
        apply_attributes(attributes, frame.style);
        if (!frame.skipping)
            add_shape(name, attributes, frame.style);
        return true;
    }

    void end_element()
    {
        if (!m_stack.empty())
            m_stack.pop_back();
    }

    static bool is_skipped_container(std::string_view name)
    {
        return name == "defs" || name == "clipPath" || name == "mask" || name == "symbol" || name == "pattern" ||
               name == "marker" || name == "text" || name == "style" || name == "use" || name == "image";
    }

    static std::string attribute(const char **attributes, std::string_view name)
    {
        for (const char **a = attributes; a && a[0] && a[1]; a += 2)
            if (name == a[0])
                return a[1];
        return {};
    }

    void start_root(const char **attributes, StyleState &style)
    {
        const std::string view_box = attribute(attributes, "viewBox");
        std::array<double, 4> box{};
        std::size_t           pos = 0, count = 0;
        while (count < 4) {
            const auto value = svg_next_number(view_box, pos);
            if (!value)
                break;
            box[count++] = *value;
        }
        const bool has_box = count == 4 && box[2] > 0 && box[3] > 0;
        const std::string width_text = attribute(attributes, "width"), height_text = attribute(attributes, "height");
        const bool        sized = !width_text.empty() && width_text.find('%') == std::string::npos;
        const bool        sized_h = !height_text.empty() && height_text.find('%') == std::string::npos;
        double width  = sized ? svg_length(width_text, m_dpi, 0) : (has_box ? box[2] : 0);
        double height = sized_h ? svg_length(height_text, m_dpi, 0) : (has_box ? box[3] : 0);
        m_view_width  = has_box ? box[2] : width;
        m_view_height = has_box ? box[3] : height;
        SvgAffine view;
        if (has_box && width > 0 && height > 0) {
            // Uniform scale, centred: the default aspect ratio handling.
            const double scale = std::min(width / box[2], height / box[3]);
            view = { scale, 0, 0, scale, -box[0] * scale + (width - box[2] * scale) / 2,
                     -box[1] * scale + (height - box[3] * scale) / 2 };
        } else if (has_box)
            view = { 1, 0, 0, 1, -box[0], -box[1] };
        const SvgAffine unit{ m_unit_factor, 0, 0, m_unit_factor, 0, 0 };
        style.transform = unit.then_after(view);
        m_image.width   = static_cast<float>(width * m_unit_factor);
        m_image.height  = static_cast<float>(height * m_unit_factor);
    }

    void add_stop(const char **attributes)
    {
        auto it = m_gradients.find(m_gradient_id);
        if (it == m_gradients.end())
            return;
        std::uint32_t color   = 0;
        float         opacity = 1.f, offset = 0.f;
        const auto    apply   = [&](std::string_view key, std::string_view value) {
            if (key == "offset") {
                offset = number_of(value);
                if (value.find('%') != std::string_view::npos)
                    offset /= 100.f;
            } else if (key == "stop-color")
                color = svg_color(value).value_or(0);
            else if (key == "stop-opacity")
                opacity = clamped_unit(number_of(value));
        };
        for_each_property(attributes, apply);
        it->second.stops.push_back({ with_alpha(color, opacity), std::clamp(offset, 0.f, 1.f) });
    }

    // Attributes first, then the declarations of "style", which win.
    template<class Fn> static void for_each_property(const char **attributes, Fn &&fn)
    {
        std::string_view style;
        for (const char **a = attributes; a && a[0] && a[1]; a += 2) {
            if (std::string_view(a[0]) == "style")
                style = a[1];
            else
                fn(std::string_view(a[0]), svg_trim(a[1]));
        }
        while (!style.empty()) {
            const std::size_t end         = std::min(style.find(';'), style.size());
            const std::string_view item   = style.substr(0, end);
            const std::size_t      colon  = item.find(':');
            if (colon != std::string_view::npos)
                fn(svg_trim(item.substr(0, colon)), svg_trim(item.substr(colon + 1)));
            style.remove_prefix(std::min(end + 1, style.size()));
        }
    }

    static void apply_paint(PaintState &paint, std::string_view value)
    {
        if (value == "none")
            paint.kind = PaintKind::None;
        else if (value.starts_with("url(")) {
            const std::size_t hash = value.find('#'), close = value.find(')');
            paint.kind      = PaintKind::Reference;
            paint.reference = hash != std::string_view::npos && close > hash ? std::string(value.substr(hash + 1, close - hash - 1)) : std::string();
        } else if (const auto color = svg_color(value)) {
            paint.kind  = PaintKind::Color;
            paint.color = *color;
        }
    }

    void apply_dashes(SvgStrokeStyle &style, std::string_view value)
    {
        style.dash_count = 0;
        std::size_t pos  = 0;
        double      sum  = 0;
        bool        negative = false;
        while (style.dash_count < 8) {
            const auto length = svg_next_number(value, pos);
            if (!length)
                break;
            negative |= *length < 0;
            sum += *length;
            style.dashes[style.dash_count++] = static_cast<float>(*length);
        }
        // An odd list repeats once to give on/off pairs.
        const int given = style.dash_count;
        if (given % 2 == 1)
            for (int i = 0; i < given && style.dash_count < 8; ++i)
                style.dashes[style.dash_count++] = style.dashes[i];
        if (negative || sum <= 0)
            style.dash_count = 0;
    }

    void apply_attributes(const char **attributes, StyleState &style)
    {
        for_each_property(attributes, [&](std::string_view key, std::string_view value) {
            if (key == "transform")
                style.transform = style.transform.then_after(svg_transform(value));
            else if (key == "fill")
                apply_paint(style.fill, value);
            else if (key == "stroke")
                apply_paint(style.stroke, value);
            else if (key == "fill-opacity")
                style.fill.opacity = clamped_unit(number_of(value));
            else if (key == "stroke-opacity")
                style.stroke.opacity = clamped_unit(number_of(value));
            else if (key == "opacity")
                style.opacity *= clamped_unit(number_of(value));
            else if (key == "stroke-width")
                style.stroke_style.width = static_cast<float>(std::max(0.0, svg_length(value, m_dpi, diagonal())));
            else if (key == "stroke-dasharray")
                apply_dashes(style.stroke_style, value);
            else if (key == "stroke-dashoffset")
                style.stroke_style.dash_offset = static_cast<float>(svg_length(value, m_dpi, diagonal()));
            else if (key == "stroke-linejoin")
                style.stroke_style.line_join = value == "round" ? SvgLineJoin::Round : value == "bevel" ? SvgLineJoin::Bevel : SvgLineJoin::Miter;
            else if (key == "stroke-linecap")
                style.stroke_style.line_cap = value == "round" ? SvgLineCap::Round : value == "square" ? SvgLineCap::Square : SvgLineCap::Butt;
            else if (key == "stroke-miterlimit")
                style.stroke_style.miter_limit = std::max(1.f, number_of(value));
            else if (key == "fill-rule")
                style.fill_rule = value == "evenodd" ? SvgFillRule::EvenOdd : SvgFillRule::NonZero;
            else if ((key == "display" && value == "none") || (key == "visibility" && (value == "hidden" || value == "collapse")))
                style.hidden = true;
            else if (key == "visibility" && value == "visible")
                style.hidden = false;
        });
    }

    double diagonal() const { return std::sqrt((m_view_width * m_view_width + m_view_height * m_view_height) / 2.0); }

    double length(const char **attributes, const char *name, double percent_base) const
    {
        return svg_length(attribute(attributes, name), m_dpi, percent_base);
    }

    void add_shape(std::string_view name, const char **attributes, const StyleState &style)
    {
        SvgPathBuilder builder(style.transform);
        const double   w = m_view_width, h = m_view_height, r = diagonal();
        if (name == "path")
            builder.path_data(attribute(attributes, "d"));
        else if (name == "rect")
            builder.rect(length(attributes, "x", w), length(attributes, "y", h), length(attributes, "width", w),
                         length(attributes, "height", h), length(attributes, "rx", w), length(attributes, "ry", h));
        else if (name == "circle") {
            const double radius = length(attributes, "r", r);
            builder.ellipse(length(attributes, "cx", w), length(attributes, "cy", h), radius, radius);
        } else if (name == "ellipse")
            builder.ellipse(length(attributes, "cx", w), length(attributes, "cy", h), length(attributes, "rx", w),
                            length(attributes, "ry", h));
        else if (name == "line") {
            builder.move_to(length(attributes, "x1", w), length(attributes, "y1", h));
            builder.line_to(length(attributes, "x2", w), length(attributes, "y2", h));
        } else if (name == "polyline" || name == "polygon")
            builder.points(attribute(attributes, "points"), name == "polygon");
        else
            return;
        std::vector<SvgPath> paths = builder.take_paths();
        if (paths.empty())
            return;
        SvgShape shape;
        shape.id           = attribute(attributes, "id");
        shape.visible      = !style.hidden;
        shape.opacity      = style.opacity;
        shape.stroke_style = style.stroke_style;
        const auto scale   = static_cast<float>(style.transform.mean_scale());
        shape.stroke_style.width *= scale;
        shape.stroke_style.dash_offset *= scale;
        for (float &dash : shape.stroke_style.dashes)
            dash *= scale;
        shape.fill_rule = style.fill_rule;
        shape.paths       = std::move(paths);
        set_paint(shape.fill, style.fill, style.opacity, true);
        set_paint(shape.stroke, style.stroke, style.opacity, false);
        m_image.shapes.push_back(std::move(shape));
    }

    void set_paint(SvgPaint &paint, const PaintState &state, float opacity, bool fill)
    {
        if (state.kind == PaintKind::Color) {
            paint.type  = SvgPaintType::Color;
            paint.color = with_alpha(state.color, opacity * state.opacity);
        } else if (state.kind == PaintKind::Reference)
            m_pending.push_back({ m_image.shapes.size(), fill, state.reference });
    }

    // Gradients may be defined after their use; an unknown reference paints nothing.
    void resolve_gradients()
    {
        for (const PendingPaint &pending : m_pending) {
            const auto it = m_gradients.find(pending.reference);
            if (it == m_gradients.end())
                continue;
            SvgShape &shape = m_image.shapes[pending.shape];
            SvgPaint &paint = pending.fill ? shape.fill : shape.stroke;
            paint.type      = it->second.type;
            paint.stops     = it->second.stops;
        }
    }

    struct Frame
    {
        StyleState style;
        bool       skipping = false;
    };

    float                           m_dpi;
    double                          m_unit_factor;
    double                          m_view_width = 0, m_view_height = 0;
    bool                            m_seen_root = false;
    std::vector<Frame>              m_stack;
    std::map<std::string, Gradient> m_gradients;
    std::string                     m_gradient_id;
    std::vector<PendingPaint>       m_pending;
    SvgImage                        m_image;
};

} // namespace

std::unique_ptr<SvgImage> parse_svg(std::string_view text, std::string_view unit, float dpi)
{
    if (text.size() > svg_max_input_size)
        return nullptr;
    return SvgReader(unit, dpi).read(text);
}

std::unique_ptr<SvgImage> parse_svg_file(const std::string &path, std::string_view unit, float dpi)
{
    const std::unique_ptr<std::string> text = read_file_to_text(path);
    return text ? parse_svg(*text, unit, dpi) : nullptr;
}

std::unique_ptr<std::string> read_file_to_text(const std::string &path)
{
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!file)
        return nullptr;
    return std::make_unique<std::string>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::shared_ptr<const SvgImage> get_svg_image(EmbossShapeRecord::SvgFile &file)
{
    if (file.image)
        return file.image;
    if (!file.file_data) {
        if (file.path.empty())
            return nullptr;
        file.file_data = read_file_to_text(file.path);
        if (!file.file_data)
            return nullptr;
    }
    file.image = parse_svg(*file.file_data, "mm", 96.f);
    return file.image;
}

} // namespace Zintra
