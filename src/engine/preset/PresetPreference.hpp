// Scores that pick the replacement for a selection that no longer suits the
// printer: the highest score wins, the earlier preset on a tie.
#pragma once

#include "preset/Preset.hpp"

#include <limits>
#include <string>
#include <vector>

namespace Zintra {

// Every rule gives 0 to default and external presets and the best score to
// the preset carrying the preferred alias; the rest is the subclass's score.
class PresetPreference
{
public:
    static constexpr int best_score = std::numeric_limits<int>::max();

    explicit PresetPreference(std::string alias) : m_alias(std::move(alias)) {}
    virtual ~PresetPreference() = default;

    int operator()(const Preset &preset) const;

protected:
    virtual int score(const Preset &preset) const = 0;

private:
    std::string m_alias;
};

class PreferredPresetMatch : public PresetPreference
{
public:
    PreferredPresetMatch(std::string alias, std::string name) : PresetPreference(std::move(alias)), m_name(std::move(name)) {}

protected:
    int score(const Preset &preset) const override { return preset.name == m_name ? 1 : 0; }

private:
    std::string m_name;
};

// Prefers the named preset, and ten times more one of the same layer height.
class PreferredPrintMatch : public PresetPreference
{
public:
    // The reference is the print being replaced, or none.
    PreferredPrintMatch(const Preset *reference, std::string name);

protected:
    int score(const Preset &preset) const override;

private:
    std::string m_name;
    double      m_layer_height = 0.;
};

// Prefers the listed names, and ten times more a filament of the same type.
class PreferredFilamentListMatch : public PresetPreference
{
public:
    // Without a reference the preferred type is "PLA".
    PreferredFilamentListMatch(const Preset *reference, std::vector<std::string> names);

protected:
    PreferredFilamentListMatch(const Preset *reference, std::vector<std::string> names, std::string fallback_type);
    int score(const Preset &preset) const override;

private:
    std::vector<std::string> m_names;
    std::string              m_filament_type;
};

// One preferred name; without a reference no type is preferred.
class PreferredFilamentMatch : public PreferredFilamentListMatch
{
public:
    PreferredFilamentMatch(const Preset *reference, const std::string &name)
        : PreferredFilamentListMatch(reference, {name}, {})
    {}
};

// The first entry of a preset's "filament_type", empty without one.
std::string first_filament_type(const Preset &preset);

} // namespace Zintra
