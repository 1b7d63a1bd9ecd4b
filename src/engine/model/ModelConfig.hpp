// Setting overrides of a scene element with a change stamp: every change of
// the overrides moves the stamp, so equal stamps mean equal overrides.
#pragma once

#include "config/ConfigSubstitution.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "model/ObjectBase.hpp"

#include <string>

namespace Zintra {

class ModelConfig
{
public:
    virtual ~ModelConfig() = default;

    virtual uint64_t timestamp() const { return m_timestamp; }
    void             touch() { m_timestamp = next_config_timestamp(); }

    const DynamicPrintConfig &get() const { return m_data; }
    // Hands the text to the option's parser; a bad text throws and touches nothing.
    void set_deserialize(const std::string &key, const std::string &text, ConfigSubstitutionContext &context, bool append = false);
    void apply(const ConfigBase &other, bool ignore_nonexistent = false);
    // Sets an integer option, creating it when missing.
    void set(const std::string &key, int value);
    bool erase(const std::string &key);
    void clear();

    bool                has(const std::string &key) const { return m_data.find_option(key) != nullptr; }
    const ConfigOption *option(const std::string &key) const { return m_data.find_option(key); }
    t_config_option_keys keys() const { return m_data.option_keys(); }
    bool                 empty() const { return m_data.option_keys().empty(); }

    // Overrides and stamp of the other, the id of the holder left alone.
    void assign_config(const ModelConfig &other);
    void assign_config(ModelConfig &&other);

private:
    uint64_t           m_timestamp = 1;
    DynamicPrintConfig m_data;
};

// The `config` member of objects, volumes and materials: overrides with an id.
class ModelConfigObject : public ObjectBase, public ModelConfig
{
public:
    ModelConfigObject() = default;
    explicit ModelConfigObject(ObjectID id) : ObjectBase(id) {}

    uint64_t timestamp() const override { return ModelConfig::timestamp(); }
    // Id, stamp and overrides of the other.
    void copy_from(const ModelConfigObject &other)
    {
        copy_id(other);
        assign_config(other);
    }
    void move_from(ModelConfigObject &&other)
    {
        copy_id(other);
        assign_config(std::move(other));
    }
};

} // namespace Zintra
