// Resource ids of the ras layer.
#pragma once
