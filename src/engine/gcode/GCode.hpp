// The G-code generator of one export. This holds the state its text services
// share: the command writer, the bridge to the macro language with its output
// variables, the print origin and the last position written.
#pragma once

#include "config/PlaceholderParser.hpp"
#include "gcode/GCodeOutputStream.hpp"
#include "gcode/GCodeWriter.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class Print;
class PrintObject;

class GCode
{
public:
    using GCodeOutputStream = Zintra::GCodeOutputStream;

    // The macro language's view of the machine: output variables that a
    // template reads and may change, taken back into the writer afterwards.
    class PlaceholderParserIntegration
    {
    public:
        // Length of the per-extruder output lists; higher extruder ids are not published.
        static constexpr size_t max_extruders = 64;

        void reset(const GCodeWriter &writer);
        void update_from_writer(const GCodeWriter &writer);
        // Throws RuntimeError when a template resized a list or wrote a value that is not finite.
        void validate_output_vector_variables() const;

        PlaceholderParser                   parser;
        DynamicConfig                       output_config;
        PlaceholderParser::PersistentState  context;
        // First failure of every template name.
        std::map<std::string, std::string> failed_templates;
        unsigned int                       extruder_count = 0;

        std::vector<double> opt_position_copy;
        std::vector<double> opt_e_position_copy;
        std::vector<double> opt_e_retracted_copy;
        std::vector<double> opt_e_restart_extra_copy;

        ConfigOptionFloats *position() { return floats("position"); }
        ConfigOptionFloats *e_position() { return floats("e_position"); }
        ConfigOptionFloats *e_retracted() { return floats("e_retracted"); }
        ConfigOptionFloats *e_restart_extra() { return floats("e_restart_extra"); }

    private:
        ConfigOptionFloats       *floats(const std::string &key);
        const ConfigOptionFloats *floats(const std::string &key) const;
    };

    // A comma-separated statistics line with one value per extruder id from 0.
    struct ExtruderValueLine
    {
        std::string text;
        unsigned int count = 0;
    };

    GCode() = default;

    // The print settings of the export.
    PrintConfig       &config() { return m_config; }
    const PrintConfig &config() const { return m_config; }
    GCodeWriter       &writer() { return m_writer; }
    const GCodeWriter &writer() const { return m_writer; }
    PlaceholderParserIntegration       &placeholder_parser_integration() { return m_placeholder_parser_integration; }
    const PlaceholderParserIntegration &placeholder_parser_integration() const
    {
        return m_placeholder_parser_integration;
    }
    PlaceholderParser &placeholder_parser() { return m_placeholder_parser_integration.parser; }

    // Millimetres; added to every scaled point written.
    const Vec2d &origin() const { return m_origin; }
    void         set_origin(const Vec2d &origin) { m_origin = origin; }
    const Point &last_pos() const { return m_last_pos; }
    bool         last_pos_defined() const { return m_last_pos_defined; }
    void         set_last_pos(const Point &pos)
    {
        m_last_pos         = pos;
        m_last_pos_defined = true;
    }

    // Expands one custom template and takes the changed machine state back.
    // A failure gives an error report in place of the text and is remembered
    // by template name.
    std::string evaluate_custom_gcode(const std::string &name, const std::string &templ, unsigned int extruder_id,
                                      const DynamicConfig *extra = nullptr);

    // (source name, tag) of analysis tags found in the user's templates, at most five.
    static std::vector<std::pair<std::string, std::string>> find_reserved_keywords(const PrintConfig &config);
    // Appends the tags one template holds until the list has `limit` pairs.
    static void collect_reserved_keywords(const std::string &source, const std::string &templ,
                                          std::vector<std::pair<std::string, std::string>> &found, size_t limit);

    // Object labels.
    static std::string label_sanitize(const std::string &text);
    static std::string label_name(const PrintObject &object, size_t instance_index);
    static std::string polygon_to_string(const Polygon &polygon, const Print &print, bool raw);

    // Appends the extruder's value with `decimals` fixed decimals, "0" for
    // every lower id without one; ids must come in increasing order.
    static void append_extruder_value(ExtruderValueLine &line, unsigned int extruder_id, double value, int decimals = 2);

    // The tool-head path to the filament cutter, three points in mm.
    static std::vector<Vec2d> cutter_path(const Print &print);

    // The printer's motion limits as firmware commands, for the flavours that take them.
    static void emit_machine_limits(GCodeOutputStream &file, const PrintConfig &config);

private:
    // Steps 4 and 5 of an evaluation: position and extruder states back into the writer.
    void take_back_output_variables();

    PrintConfig                  m_config;
    GCodeWriter                  m_writer;
    PlaceholderParserIntegration m_placeholder_parser_integration;
    Vec2d                        m_origin = Vec2d::Zero();
    Point                        m_last_pos;
    bool                         m_last_pos_defined = false;
};

} // namespace Zintra
