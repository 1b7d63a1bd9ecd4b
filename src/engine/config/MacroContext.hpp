// The state of one run of the macro language: where variables come from and
// which of them a template may write, the variables it declares, the caller's
// persistent state, and the skip depth that turns evaluation off inside
// branches that are not taken. Every operation on variables lives here.
#pragma once

#include "config/Config.hpp"
#include "config/MacroValue.hpp"
#include "config/PlaceholderParser.hpp"

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace Zintra::client {

// A variable reference resolved by name.
struct OptWithPos
{
    const ConfigOption *opt = nullptr;
    // Set for output, global and local variables; the same option as opt.
    ConfigOption *writable_opt = nullptr;
    // Element index of a list reference; -1 when none was given.
    std::int32_t index = -1;
    // The variable's name: errors about the variable point here.
    SourceRange range;

    bool writable() const { return writable_opt != nullptr; }
    bool has_index() const { return index != -1; }
};

class MyContext : public ConfigOptionResolver
{
public:
    // A "local" or "global" declaration: the name, and its option in the
    // target scope when it exists already.
    struct NewOldVariable
    {
        std::string   name;
        SourceRange   range;
        ConfigOption *opt = nullptr;
    };

    // Read-only, consulted after the configuration; may be null.
    const DynamicConfig *external_config = nullptr;
    // Read-only: the expander's own configuration or the condition's one.
    const DynamicConfig *config = nullptr;
    // Read-only, consulted first; may be null.
    const DynamicConfig *config_override = nullptr;
    // Variables templates may assign; may be null.
    DynamicConfig *config_outputs = nullptr;
    DynamicConfig  local_variables;
    std::size_t    current_extruder_id = 0;
    // Random generator and global variables; may be null.
    PlaceholderParser::PersistentState *persistent_state = nullptr;
    // The template is one boolean expression (preset conditions).
    bool        just_boolean_expression = false;
    std::string error_message;
    // Above zero while a branch that is not taken is parsed.
    int skip_depth = 0;

    // The override, then the configuration, then the external configuration.
    const ConfigOption *find_readonly(const std::string &key) const;
    const ConfigOption *find_option(const std::string &key) const override { return find_readonly(key); }

    bool skipping() const { return skip_depth > 0; }
    bool text_allowed() const { return !just_boolean_expression; }

    // Variables: read-only ones, then output, global and local ones.
    OptWithPos  find_variable(const SourceRange &name);
    // An index must be an int; an empty one (a skipped branch) passes.
    static void check_index_kind(const expr &index);
    void        set_index(OptWithPos &variable, const expr &index) const;
    expr       read_variable(const OptWithPos &variable);

    // The bracket forms [name], [name_N] and [name[index_name]] of older templates.
    void expand_legacy(const SourceRange &name, std::string &output);
    void expand_legacy_indexed(const SourceRange &list_name, const SourceRange &index_name, std::string &output);

    NewOldVariable declare_variable(bool global, const SourceRange &name);
    void           new_scalar_variable(bool global, NewOldVariable &variable, const expr &value);
    void           new_vector_variable_repeat(bool global, NewOldVariable &variable, const expr &count, const expr &value);
    void           new_vector_variable_list(bool global, NewOldVariable &variable, const std::vector<expr> &values);

    void        assign(const OptWithPos &variable, const expr &value);
    void        assign_repeat(const OptWithPos &variable, const expr &count, const expr &value);
    void        assign_list(const OptWithPos &variable, const std::vector<expr> &values);
    void        copy_vector_variable(const OptWithPos &target, const OptWithPos &source);
    static bool is_vector_reference(const OptWithPos &variable);

    // Branches of "if" blocks and of "?:": only the first branch whose
    // condition holds is evaluated and taken; every enter pairs with a leave.
    void enter_branch(bool condition);
    void leave_text_branch(bool condition, bool &not_yet_taken, std::string &text, std::string &output);
    void leave_value_branch(bool condition, expr &value, expr &result);

    // The state's generator; an error over the arguments when there is none.
    std::mt19937 &random_generator(const SourceRange &arguments) const;

    // Counts bytes of text copied and list elements created against the
    // run's bound; an error at the range once it is exceeded.
    void charge(std::size_t bytes, const SourceRange &range);

    // Appends the three-line report of a failure at `position` to the error text.
    void report_parse_error(const std::string &tag, Iterator first, Iterator last, Iterator position);

private:
    // Names this run has resolved. Options are never replaced during a run
    // (declarations only add names), so the pointers stay valid.
    struct ResolvedName
    {
        std::string_view name;
        const ConfigOption *opt;
        ConfigOption       *writable_opt;
    };
    std::vector<ResolvedName> m_resolved;
    std::size_t               m_bytes_charged = 0;

    OptWithPos resolve(const SourceRange &name);

    expr   scalar_value(const OptWithPos &variable) const;
    expr   element_value(const OptWithPos &variable);
    double float_or_percent_value(const OptWithPos &variable) const;
    // The extrusion width of a width option for the current extruder.
    double extrusion_width(const std::string &key, const ConfigOption *option) const;

    DynamicConfig *global_variables() const;
    void           store_new(bool global, const NewOldVariable &variable, std::unique_ptr<ConfigOption> option);
    void           assign_scalar(ConfigOption &opt, const SourceRange &variable, const expr &value);
    void           assign_element(const OptWithPos &variable, const expr &value);
    void           fill_vector(ConfigOption &list, const SourceRange &variable, const expr &count, const expr &value);
    void           assign_list_values(ConfigOption &list, const SourceRange &variable, const std::vector<expr> &values);
    std::size_t    checked_count(const expr &count, const expr &value);
};

} // namespace Zintra::client
