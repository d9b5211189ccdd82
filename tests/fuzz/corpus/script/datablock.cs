datablock SimDataBlock(BaseData) { speed = 3; };
datablock SimDataBlock(FastData : BaseData) { speed[0] = BaseData.speed * 2; };
datablock SimDataBlock(BaseData) { speed = 4; };
echo(FastData.speed SPC BaseData.speed);
