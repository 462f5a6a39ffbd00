// MObject: the object model in one include — base and managed objects, object lists,
// property descriptors, class lists and the light objects.
#pragma once

#include "model/BObject.h"
#include "model/ClassList.h"
#include "model/LightObject.h"
#include "model/MTypes.h"
#include "model/ManagedObject.h"
#include "model/ObjectList.h"
#include "model/Properties.h"
#include "model/SObject.h"
