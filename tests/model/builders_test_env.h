// Set-up shared by the tests of the element builders and the tools that build on a model: the
// builders' set-up of the model store (builders_store_env.h) on the fuller model fixture, with
// the tools, switches and panel items of the builders at their starting values.
#pragma once

#include "tests/model/builders_store_env.h"
#include "tests/model/model_test_env.h"

#include "interaction/interaction.h"
#include "tools/elem_builders.h"

namespace builders_test {

class BuildersTest : public BuildersTestOn<model_test::ModelTest> {
 protected:
  void SetUp() override {
    BuildersTestOn::SetUp();
    CurMainTool = CurSubTool = 0;
    ElemSwitch = 1;
    CurHighlightLevel = PendingHighlightLevel = 0;
    NoCurBuildFlag = NoCurFloorFlag = 0;
    SavedMainTool = 0;
    PolySideCount = 3;
    SetPolyDrawStyle(359);
    PutItemsUp({kItemFixedCursor, kItemSingleShade, kItemGableRoof, kItemShedRoof});
    PromptText[0] = 0;
  }
};

}  // namespace builders_test
