// Resource ids of the settings layer.
#pragma once
