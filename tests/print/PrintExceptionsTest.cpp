#include "print/PrintExceptions.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace Zintra;

TEST(PrintExceptions, SlicingErrorsCarryEveryObjectAndCopyDeeply)
{
    std::optional<SlicingErrors> copy;
    {
        const SlicingErrors errors({ SlicingError("first", 11), SlicingError("second") });
        copy.emplace(errors);
    }
    EXPECT_STREQ(copy->what(), "Errors");
    ASSERT_EQ(copy->errors().size(), 2u);
    EXPECT_STREQ(copy->errors()[0].what(), "first");
    EXPECT_EQ(copy->errors()[0].object_id(), 11u);
    EXPECT_EQ(copy->errors()[1].object_id(), 0u);

    const ExportError error("Invalid thumbnails value:");
    const ExportError copied(error);
    EXPECT_STREQ(copied.what(), "Invalid thumbnails value:");
    EXPECT_NO_THROW(try { throw copied; } catch (const CriticalException &) {});
}
