#include "config/ConfigOptionEnum.hpp"
#include "config/PrinterTechnology.hpp"

#include "ExceptionMessage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

namespace {
enum class TestPattern : int { Line = 0, Grid = 1, Honeycomb = 2 };
enum class TestFlavor : unsigned char { Marlin = 0, Klipper = 1 };
} // namespace

template<> const t_config_enum_values &ConfigOptionEnum<TestPattern>::enum_values_by_key()
{
    static const t_config_enum_values keys{{"line", 0}, {"grid", 1}, {"honeycomb", 2}, {"hex", 2}};
    return keys;
}
template<> const t_config_enum_values &ConfigOptionEnum<TestFlavor>::enum_values_by_key()
{
    static const t_config_enum_values keys{{"marlin", 0}, {"klipper", 1}};
    return keys;
}

namespace {

const double nan_v = std::numeric_limits<double>::quiet_NaN();

TEST(ConfigOptionScalar, EqualityAndHashOfReals)
{
    ConfigOptionFloat zero(0.0), minus_zero(-0.0);
    EXPECT_TRUE(zero == minus_zero);
    EXPECT_EQ(zero.hash(), minus_zero.hash());

    ConfigOptionFloat nan(nan_v);
    auto              copy = nan.clone();
    EXPECT_FALSE(nan == *copy);
    EXPECT_TRUE(nan.overriden_by(copy.get()));
    EXPECT_TRUE(nan.apply_override(copy.get()));
}

TEST(ConfigOptionScalar, HashesOfKnownValues)
{
    EXPECT_EQ(ConfigOptionInt(1).hash(), 0xad2aca7747985764ull);
    const unsigned char one = 1;
    EXPECT_EQ(ConfigOptionBool(true).hash(), fnv1a_hash(&one, 1));
    EXPECT_EQ(ConfigOptionString().hash(), 0xcbf29ce484222325ull);
    EXPECT_EQ(ConfigOptionFloatOrPercent(5, true).hash(), ConfigOptionFloatOrPercent(5, false).hash() ^ 0x9e3779b9ull);
    EXPECT_FALSE(ConfigOptionFloatOrPercent(5, true) == ConfigOptionFloatOrPercent(5, false));
}

TEST(ConfigOptionScalar, TypeMismatchesThrowTheirMessages)
{
    ConfigOptionFloat          f(1);
    ConfigOptionPercent        p(1);
    ConfigOptionFloatOrPercent fp(1, false);
    ConfigOptionInt            i(1);
    ConfigOptionBool           b(true);
    EXPECT_EQ(message_of([&] { (void)(f == p); }), "ConfigOptionSingle: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { (void)(p == fp); }), "ConfigOptionSingle: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { (void)(fp == p); }), "ConfigOptionFloatOrPercent: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { f.set(&p); }), "ConfigOptionSingle: Assigning an incompatible type");
    EXPECT_EQ(message_of([&] { fp.set(&f); }), "ConfigOptionFloatOrPercent: Assigning an incompatible type");
    EXPECT_THROW(i.getFloat(), BadOptionTypeException);
    EXPECT_EQ(message_of([&] { i.getFloat(); }), "Calling ConfigOption::getFloat on a non-float ConfigOption");
    EXPECT_EQ(message_of([&] { b.setInt(1); }), "Calling ConfigOption::setInt on a non-int ConfigOption");
    EXPECT_EQ(message_of([&] { f.getBool(); }), "Calling ConfigOption::getBool on a non-boolean ConfigOption");
    EXPECT_EQ(message_of([&] { f.getInt(); }), "Calling ConfigOption::getInt on a non-int ConfigOption");
    EXPECT_EQ(f.value, 1.);
}

TEST(ConfigOptionScalar, OverrideRules)
{
    ConfigOptionInt a(1), b(1), c(2);
    EXPECT_FALSE(a.apply_override(&b));
    EXPECT_TRUE(a.apply_override(&c));
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(a.overriden_by(&c));

    ConfigOptionString s("text");
    s.set(&s);
    EXPECT_EQ(s.value, "text");
}

TEST(ConfigOptionList, GetAtAndReadsPastTheEnd)
{
    ConfigOptionInts list{1, 2, 3};
    EXPECT_EQ(list.get_at(5), 1);
    ConfigOptionInts empty;
    EXPECT_THROW(empty.get_at(0), OutOfRange);
    ConfigOptionInt scalar(9);
    EXPECT_THROW(empty.set_at(&scalar, 2, 0), OutOfRange);
    ConfigOptionInts empty_default;
    EXPECT_THROW(empty.resize(2, &empty_default), OutOfRange);
}

TEST(ConfigOptionList, SetAtGrowsWithTheFirstElement)
{
    ConfigOptionInts list{1, 2};
    ConfigOptionInt  rhs(7);
    list.set_at(&rhs, 4, 0);
    EXPECT_EQ(list.values, (std::vector<int>{1, 2, 1, 1, 7}));

    ConfigOptionInts single{7};
    ConfigOptionFloat wrong(1);
    EXPECT_EQ(message_of([&] { single.set_at(&wrong, 3, 0); }), "ConfigOptionVector::set_at(): Assigning an incompatible type");
    EXPECT_EQ(single.values, (std::vector<int>{7, 7, 7, 7}));
    ConfigOptionInts empty_src;
    EXPECT_EQ(message_of([&] { single.set_at(&empty_src, 0, 0); }), "ConfigOptionVector::set_at(): Assigning from an empty vector");
}

TEST(ConfigOptionList, SetFromOptions)
{
    ConfigOptionFloats  target;
    ConfigOptionFloat   a(1.5);
    ConfigOptionFloats  b{2, 3};
    ConfigOptionPercent p(4);
    target.set(std::vector<const ConfigOption *>{&a, &b});
    EXPECT_EQ(target.values, (std::vector<double>{1.5, 2}));
    EXPECT_EQ(message_of([&] { target.set(std::vector<const ConfigOption *>{&a, &p}); }),
              "ConfigOptionVector::set():: Assigning an incompatible type");
    EXPECT_EQ(target.values, (std::vector<double>{1.5}));
    ConfigOptionFloats empty;
    EXPECT_EQ(message_of([&] { target.set(std::vector<const ConfigOption *>{&empty}); }),
              "ConfigOptionVector::set(): Assigning from an empty vector");
    ConfigOptionInts ints;
    EXPECT_EQ(message_of([&] { target.set(&ints); }), "ConfigOptionVector: Assigning an incompatible type");
}

TEST(ConfigOptionList, Resize)
{
    ConfigOptionInts list{7};
    list.resize(3);
    EXPECT_EQ(list.values, (std::vector<int>{7, 7, 7}));
    list.resize(0, nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(message_of([&] { list.resize(3); }), "ConfigOptionVector::resize(): No default value provided.");
    ConfigOptionInt five(5);
    list.resize(3, &five);
    EXPECT_EQ(list.values, (std::vector<int>{5, 5, 5}));
    ConfigOptionInts empty;
    ConfigOptionFloat wrong(1);
    EXPECT_EQ(message_of([&] { empty.resize(2, &wrong); }), "ConfigOptionVector::resize(): Extending with an incompatible type.");
    ConfigOptionInts list_default{4, 8};
    empty.resize(2, &list_default);
    EXPECT_EQ(empty.values, (std::vector<int>{4, 4}));
}

TEST(ConfigOptionList, NullableOverrides)
{
    ConfigOptionFloats         plain{0.2, 0.3, 0.5};
    ConfigOptionFloatsNullable rhs{nan_v, 0.4};
    EXPECT_TRUE(plain.apply_override(&rhs));
    EXPECT_EQ(plain.values, (std::vector<double>{0.2, 0.4}));

    ConfigOptionFloats         plain2{0.2, 0.3, 0.5};
    ConfigOptionFloatsNullable all_nil{nan_v, nan_v};
    EXPECT_FALSE(plain2.apply_override(&all_nil));
    EXPECT_EQ(plain2.values, (std::vector<double>{0.2, 0.2}));

    ConfigOptionFloats empty;
    EXPECT_FALSE(empty.apply_override(&rhs));
    EXPECT_TRUE(empty.empty());

    ConfigOptionFloats         base{0.2, 0.3};
    ConfigOptionFloatsNullable same{nan_v, 0.3}, longer{nan_v, 0.3, 0.6};
    EXPECT_FALSE(base.overriden_by(&same));
    EXPECT_TRUE(base.overriden_by(&longer));

    EXPECT_EQ(message_of([&] { rhs.apply_override(&base); }), "Cannot override a nullable ConfigOption.");
    EXPECT_EQ(message_of([&] { rhs.overriden_by(&base); }), "Cannot override a nullable ConfigOption.");
    ConfigOptionInts ints{1};
    EXPECT_EQ(message_of([&] { base.overriden_by(&ints); }), "ConfigOptionVector.overriden_by() applied to different types.");
    EXPECT_EQ(message_of([&] { base.apply_override(&ints); }), "ConfigOptionVector.apply_override() applied to different types.");
}

TEST(ConfigOptionList, EqualityNilAndHash)
{
    EXPECT_TRUE(ConfigOptionFloatsNullable({nan_v, 1}) == ConfigOptionFloatsNullable({nan_v, 1}));
    EXPECT_FALSE(ConfigOptionFloats({nan_v, 1}) == ConfigOptionFloats({nan_v, 1}));
    EXPECT_EQ(message_of([&] { (void)(ConfigOptionFloats() == ConfigOptionInts()); }), "ConfigOptionFloatsTempl: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { (void)(ConfigOptionInts() == ConfigOptionFloats()); }), "ConfigOptionVector: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { (void)(ConfigOptionFloatsOrPercents() == ConfigOptionFloats()); }),
              "ConfigOptionFloatsOrPercentsTempl: Comparing incompatible types");

    EXPECT_TRUE(ConfigOptionInts().is_nil());
    EXPECT_TRUE(ConfigOptionInts({INT_MAX}).is_nil());
    EXPECT_FALSE(ConfigOptionInts({0}).is_nil());
    EXPECT_FALSE(ConfigOptionStrings().is_nil());

    ConfigOptionFloatsNullable nullable;
    ConfigOptionFloats         plain{1, 2};
    nullable.set(&plain);
    EXPECT_EQ(nullable.values, plain.values);

    EXPECT_EQ(ConfigOptionInts().hash(), 0u);
    EXPECT_EQ(ConfigOptionInts({1}).hash(), 0x1aafeeb7f9bf3507ull);
}

TEST(ConfigOptionEnum, CompareSetAndHashByWidth)
{
    ConfigOptionEnum<TestPattern> pattern(TestPattern::Honeycomb);
    ConfigOptionEnum<TestFlavor>  flavor(TestFlavor::Klipper);
    ConfigOptionEnumGeneric       generic(&ConfigOptionEnum<TestPattern>::enum_values_by_key(), 1);
    EXPECT_TRUE(flavor == generic);
    EXPECT_FALSE(pattern == generic);
    ConfigOptionInt i(1);
    EXPECT_EQ(message_of([&] { (void)(pattern == i); }), "ConfigOptionEnum<T>: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { pattern.set(&i); }), "ConfigOptionEnum<T>: Assigning an incompatible type");
    EXPECT_EQ(message_of([&] { (void)(generic == i); }), "ConfigOptionEnumGeneric: Comparing incompatible types");
    EXPECT_EQ(message_of([&] { generic.set(&i); }), "ConfigOptionEnumGeneric: Assigning an incompatible type");

    const t_config_enum_values *keys = generic.keys_map;
    generic.set(&pattern);
    EXPECT_EQ(generic.value, 2);
    EXPECT_EQ(generic.keys_map, keys);

    ConfigOptionEnum<TestPattern> pattern_one(TestPattern::Grid);
    EXPECT_TRUE(flavor == pattern_one);
    EXPECT_NE(flavor.hash(), pattern_one.hash());
    const unsigned char one = 1;
    EXPECT_EQ(flavor.hash(), fnv1a_hash(&one, 1));

    flavor.setInt(300);
    EXPECT_EQ(flavor.getInt(), 44);
    ConfigOptionEnum<PrinterTechnology> tech(ptSLA);
    EXPECT_EQ(tech.hash(), fnv1a_hash(&one, 1));
    EXPECT_EQ(tech.serialize(), "SLA");
    EXPECT_TRUE(tech.deserialize("FFF"));
    EXPECT_EQ(tech.value, ptFFF);
}

TEST(ConfigOptionEnum, TextForms)
{
    ConfigOptionEnum<TestPattern> pattern(TestPattern::Line);
    EXPECT_EQ(ConfigOptionEnum<TestPattern>::enum_keys_by_value(), (t_config_enum_names{"line", "grid", "honeycomb"}));
    EXPECT_TRUE(pattern.deserialize("honeycomb"));
    EXPECT_EQ(pattern.value, TestPattern::Honeycomb);
    EXPECT_EQ(pattern.serialize(), "honeycomb");
    EXPECT_FALSE(pattern.deserialize("GRID"));
    EXPECT_FALSE(pattern.deserialize(" grid"));
    EXPECT_EQ(pattern.value, TestPattern::Honeycomb);

    const t_config_enum_values &keys = ConfigOptionEnum<TestPattern>::enum_values_by_key();
    ConfigOptionEnumGeneric     generic(&keys, 2);
    EXPECT_EQ(generic.serialize(), "hex");
    generic.value = 7;
    EXPECT_EQ(generic.serialize(), "");

    ConfigOptionEnumsGenericNullable list(&keys, {});
    EXPECT_TRUE(list.deserialize("grid, nil"));
    EXPECT_EQ(list.values, (std::vector<int>{1, INT_MAX}));
    EXPECT_EQ(list.serialize(), "grid,nil");
    EXPECT_FALSE(list.deserialize("grid,bogus"));
    EXPECT_EQ(list.values, (std::vector<int>{1}));
    ConfigOptionEnumsGeneric plain(&keys, {INT_MAX});
    EXPECT_EQ(message_of([&] { plain.serialize(); }), "Serializing NaN");
    EXPECT_EQ(message_of([&] { plain.deserialize("nil"); }), "Deserializing nil into a non-nullable object");
    EXPECT_EQ(message_of([&] { plain.set(&generic); }), "ConfigOptionEnumGeneric: Assigning an incompatible type");
    auto clone = list.clone();
    EXPECT_EQ(static_cast<ConfigOptionEnumsGenericNullable &>(*clone).keys_map, &keys);
}

} // namespace
