// Resource ids of the messages layer.
#pragma once
