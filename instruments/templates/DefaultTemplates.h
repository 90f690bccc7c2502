#pragma once
// The built-in instrument templates, used when the user has no readable
// "instemp.def".

extern const char* const kBuiltInTemplatesText;
