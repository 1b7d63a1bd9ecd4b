#include "model/ModelConfig.hpp"

#include "config/ConfigOptionSingle.hpp"

#include <memory>

namespace Zintra {

void ModelConfig::set_deserialize(const std::string &key, const std::string &text, ConfigSubstitutionContext &context, bool append)
{
    m_data.set_from_text(key, text, context, append);
    touch();
}

void ModelConfig::apply(const ConfigBase &other, bool ignore_nonexistent)
{
    m_data.copy_all_options(other, ignore_nonexistent);
    touch();
}

void ModelConfig::set(const std::string &key, int value)
{
    m_data.set_key_value(key, std::make_unique<ConfigOptionInt>(value));
    touch();
}

bool ModelConfig::erase(const std::string &key)
{
    const bool erased = m_data.erase(key);
    if (erased)
        touch();
    return erased;
}

void ModelConfig::clear()
{
    m_data = DynamicPrintConfig();
    touch();
}

void ModelConfig::assign_config(const ModelConfig &other)
{
    if (this == &other)
        return;
    m_timestamp = other.m_timestamp;
    m_data      = other.m_data;
}

void ModelConfig::assign_config(ModelConfig &&other)
{
    if (this == &other)
        return;
    m_timestamp = other.m_timestamp;
    m_data      = std::move(other.m_data);
    other.m_data = DynamicPrintConfig();
}

} // namespace Zintra
