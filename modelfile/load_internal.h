// The steps of loading a model file that are shared by the loader's files; internal to the
// model-file code.
#pragma once

#include "modelfile/modelfile.h"

// The current model set aside while a file is read (kept_model.cpp). SetCurrentModelAside
// moves every model global into a kept record, copies the environment into the model file in
// memory and leaves an empty model; 0 when a model is already aside. PutCurrentModelBack frees the model
// in force and brings the kept one back with its environment; FreeModelSetAside frees the kept
// model (with its undo chains) and keeps the one in force.
int SetCurrentModelAside();
void PutCurrentModelBack();
void FreeModelSetAside();
bool ModelIsSetAside();

// The rules of the 28-byte header line: the product field (or the old product word), "#", the
// two digits of the version and the tag. kHeaderAccepted sets *version.
const int kHeaderAccepted = 0, kHeaderLineUnknown = 1, kHeaderVersionOutOfRange = 2,
          kHeaderTextDump = 3, kHeaderOtherTag = 4;
int CheckHeaderLine(const char* line, int32_t* version);

// The section tag expected next ("#BUILD" ...; files before version 3 have none): false after
// message 9088 with the section's text when it is not there. ReadRecord reads one record when
// the file still holds it (a short file is damaged data); false after a message.
bool ReadTag(const char* tag, int textId);
// The node at an index of a table, null for kIndexNone; FileRef the node of a stored reference
// (the heads by their own indices). An index outside the tables marks the file damaged (one
// message, sticky read error) and gives null.
void* FileAddr(int type, int32_t index);
Node* FileRef(const NodeRef& r);
bool ReadRecord(uint32_t size, void* record);
// The head the file's model chain (0) or constructor chain (1) is read under: ModelHead and
// CnstrHead, or the merge heads while a merge reads the file into the model.
Node* LoadTopHead(int which);
// Whether a real read from a file is a measure any model can hold: finite and within the
// bound every section reader applies to coordinates and plane offsets.
bool FileNumberIsSane(double v);
