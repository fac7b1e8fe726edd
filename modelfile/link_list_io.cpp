// Writing references: reference lists in their binary and text forms, the text line of a
// node's link fields, formatted text into the current model file, and the save trace file that
// the writers append to.
#include "modelfile/modelfile.h"
#include "core/sys_check.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int SaveTraceOn = 0;
char SaveTraceName[MAX_PATH] = "";

static const int kPlaceLinkList = 9295;

void ModelPrintf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  if (n >= (int)sizeof line) n = (int)sizeof line - 1;
  ModelWrite((uint32_t)n, line);
}

void WriteLinkList(LINK* list) {
  int32_t count = CountLinks(list);
  if (SaveMode == kSaveModeBinary) {
    ModelWrite(sizeof count, &count);
    for (LINK* c = list; c; c = c->next) {
      NodeRef ref = MakeNodeRef(static_cast<Node*>(c->item));
      ModelWrite(sizeof ref, &ref);
    }
    return;
  }
  if (SaveMode != kSaveModeText) {
    Unexpected(kPlaceLinkList);
    return;
  }
  ModelPrintf("   num%3d ", count);
  int item = 0;
  for (LINK* c = list; c; c = c->next) {
    ++item;
    Node* m = static_cast<Node*>(c->item);
    const char* prefix = "??";
    int32_t index = kIndexNone;
    if (m && NodeKind(m) == kKindPoly) {
      prefix = "py";
      index = IndexFromAddr(m, kCountPoly);
    } else if (m && NodeKind(m) == kKindCvrtx) {
      prefix = "cp";
      index = IndexFromAddr(m, kCountCvrtx);
    } else {
      Unexpected(kPlaceLinkList);
    }
    // the first line ends after the eighth item, the later ones after every tenth
    bool lineEnd = item == 8 || (item > 8 && (item - 8) % 10 == 0);
    ModelPrintf(" \xBA %s%3d%s", prefix, (int)index, lineEnd ? "\r\n" : "");
    if (lineEnd) ModelPrintf("   ");
  }
  ModelPrintf("\r\n");
}

void WriteLinkText(const LinkPart* link, const char* label, int32_t index) {
  if (link->next.index == kIndexModelHead)
    ModelPrintf("%s%3d next(MODELHEAD) child(%s%3d)", label, (int)index,
                KindTag(link->child.kind), (int)link->child.index);
  else
    ModelPrintf("%-5s%3d next(%s%3d) child(%s%3d)", label, (int)index, KindTag(link->next.kind),
                (int)link->next.index, KindTag(link->child.kind), (int)link->child.index);
}

void TraceDOS(const char* text) {
  if (!SaveTraceName[0] || !text) return;
  HFILE file = KX_CHECK_NOT(_lopen(SaveTraceName, OF_WRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
  if (file == HFILE_ERROR) return;
  KX_CHECK_NOT(_llseek(file, 0, FILE_END), HFILE_ERROR);
  UINT n = (UINT)strlen(text);
  if (KX_CHECK_NOT(_lwrite(file, text, n), (UINT)HFILE_ERROR) != n)
    AbortError("Error at write!", "TraceDOS");
  KX_CHECK_NOT(_lclose(file), HFILE_ERROR);
}
