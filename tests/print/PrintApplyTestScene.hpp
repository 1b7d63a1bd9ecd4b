// A print fed through apply from a scene of cubes and the full default
// settings, with helpers that read step states back.
#pragma once

#include "model/ModelTestUtils.hpp"
#include "print/Print.hpp"

#include <gtest/gtest.h>

namespace Zintra::test {

inline DynamicPrintConfig full_default_config()
{
    DynamicPrintConfig      config;
    const FullPrintConfig  &defaults = FullPrintConfig::defaults();
    for (const std::string &key : defaults.option_keys())
        config.set_key_value(key, defaults.find_option(key)->clone());
    return config;
}

// Sets an option of any type from its text form.
inline void set_option(ModelConfig &config, const std::string &key, const std::string &text)
{
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_deserialize(key, text, context);
}

struct ApplyScene
{
    Model              model;
    DynamicPrintConfig config = full_default_config();
    Print              print;
    int                cancels = 0;

    ApplyScene() { print.set_cancel_callback([this] { ++cancels; }); }

    PrintBase::ApplyStatus apply() { return print.apply(model, config); }

    void finish_all_steps()
    {
        for (int s = 0; s < psCount; ++s)
            if (print.set_started(PrintStep(s)))
                print.set_done(PrintStep(s));
        for (PrintObject *object : print.objects())
            for (int s = 0; s < posCount; ++s)
                if (object->set_started(PrintObjectStep(s)))
                    object->set_done(PrintObjectStep(s));
    }

    bool print_step_done(PrintStep step) const { return print.is_step_done(step); }
    bool object_step_done(size_t object, PrintObjectStep step) const { return print.get_object(object)->is_step_done(step); }
    // Object steps still done, as a bit per step.
    unsigned done_object_steps(size_t object) const
    {
        unsigned out = 0;
        for (int s = 0; s < posCount; ++s)
            if (object_step_done(object, PrintObjectStep(s)))
                out |= 1u << s;
        return out;
    }
};

} // namespace Zintra::test
