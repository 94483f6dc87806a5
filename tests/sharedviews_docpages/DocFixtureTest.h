// The document pages' suites: the documents' fixture on either engine.
#pragma once

#include "SharedSchema.h"

#include "DocumentsFixture.h"

namespace docpagestest {

class DocFixtureTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        std::string error;
        ASSERT_TRUE(fx.Build(m_session, error)) << error;
    }
    long C(const char* name) { return fx.causali.at(name); }

    testenv::DocumentsFixture fx;
};

} // namespace docpagestest
